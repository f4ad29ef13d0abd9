// The real executable and the real host in a real window on a virtual X display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "KeyRecorder.h"
#include "host/SdlHost.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"

using namespace std::chrono_literals;

namespace {

TEST(Smoke, WindowIsCentred640x480ResizeUndoneAndCloseEndsIt) {
    SmokeProcess game;
    ASSERT_TRUE(game.Start()) << "the executable did not start";
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";

    XWindowAttributes a = game.Attributes(*window);
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 480);
    const Screen* screen = DefaultScreenOfDisplay(game.display());
    // With integer halving, a 1024 x 768 screen gives x = (1024 - 640) / 2 = 192 and y = (768 -
    // 480) / 2 = 144.
    EXPECT_EQ(a.x, (WidthOfScreen(screen) - 640) / 2);
    EXPECT_EQ(a.y, (HeightOfScreen(screen) - 480) / 2);

    // The game is forced to 800 x 600 here, and the check passes only once it returns itself to
    // 640 x 480.
    EXPECT_TRUE(game.UndoesForcedResize(*window)) << "the forced resize was not undone";

    game.SendDeleteWindow(*window);
    // The clock starts just after the close is sent, so close_to_exit_ms covers the game's
    // response and its exit.
    const auto closedAt = std::chrono::steady_clock::now();
    const std::optional<int> status = game.WaitExit(10s);
    ASSERT_TRUE(status) << "the game did not end after the close";
    EXPECT_EQ(*status, 0);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closedAt);
    RecordProperty("close_to_exit_ms", static_cast<int>(ms.count()));
}

TEST(Smoke, WithoutADisplayItSaysSoAndFails) {
    SmokeProcess game;
    // These variables are removed so that no video target is left. The game must then fail, and
    // its error output must name xvfb-run.
    ASSERT_TRUE(game.Start({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}));
    const std::optional<int> status = game.WaitExit(10s);
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    EXPECT_NE(game.ErrorOutput().find("xvfb-run"), std::string::npos) << game.ErrorOutput();
}

// The physical key pressed on the X server reaches the window's key receiver as the virtual-key
// code the key map stores.
TEST(Smoke, KeyPressReachesTheReceiverAsVirtualKey) {
    KeyRecorder recorder;
    SdlHost host;
    host.SetEvents(&recorder);
    // This pumps the host's events for about 200 ms, in 20 rounds of 10 ms, before the window is
    // looked for.
    for (int i = 0; i < 20; ++i) {
        host.DoEvents();
        host.Sleep(10);
    }
    // This is never started. Only its X connection is used, to find the window opened by this
    // test's own SdlHost.
    SmokeProcess x;
    const std::optional<Window> window = x.FindWindow();
    ASSERT_TRUE(window);
    const std::string keys = std::string("xdotool windowfocus --sync ")
                                 .append(std::to_string(*window))
                                 .append(" key --delay 20 Return z Left F2 >/dev/null 2>&1");
    ASSERT_EQ(std::system(keys.c_str()), 0);
    // Each poll pumps the host's events so that the keys reach the recorder. It stops after four
    // releases, and its result is left to the checks below.
    SmokeProcess::WaitUpTo(10s, [&] {
        host.DoEvents();
        return recorder.up.size() >= 4;
    });
    // The codes come in the typed order: Return, z, Left, F2.
    EXPECT_EQ(recorder.down, (std::vector<int>{13, 90, 37, 113}));
    EXPECT_EQ(recorder.up, (std::vector<int>{13, 90, 37, 113}));
}

} // namespace
