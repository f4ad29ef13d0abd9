// Fullscreen and scaling of the real window on a 1280 x 1024 virtual screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DefaultKeyFile.h"
#include "KeyRecorder.h"
#include "base/ScreenStates.h"
#include "host/SdlHost.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "Openbox.h"
#include "Showing.h"
#include "SmokeProcess.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>

using namespace std::chrono_literals;

namespace {

bool Key(Window window, const std::string& keys) {
    const std::string command = "xdotool windowfocus --sync " + std::to_string(window) + " key --delay 30 " +
                                keys + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool Covers(SmokeProcess& game, Window w, int x, int y, int width, int height) {
    return game.WaitFor([&] {
        const XWindowAttributes a = game.Attributes(w);
        return a.x == x && a.y == y && a.width == width && a.height == height;
    });
}

bool HasFullscreenState(Display* display, Window w) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, w, state, 0, 16, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || static_cast<Atom>(atoms[i]) == fullscreen;
    }
    if (data) XFree(data);
    return found;
}

// The rows of the screen above and below everything that is not black.
std::pair<int, int> BlackBands(Display* display) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, 1280, 1024, AllPlanes, ZPixmap);
    if (!image) return {-1, -1};
    const auto litRow = [&](int y) {
        for (int x = 0; x < 1280; ++x)
            if ((XGetPixel(image, x, y) & 0xffffff) != 0) return true;
        return false;
    };
    int top = 0, bottom = 0;
    while (top < 1024 && !litRow(top))
        ++top;
    while (bottom < 1024 && !litRow(1023 - bottom))
        ++bottom;
    XDestroyImage(image);
    return {top, bottom};
}

// The first start done: the settings file is written once the program's objects exist.
std::optional<Window> Started(SmokeProcess& game) {
    if (!game.Start()) return std::nullopt;
    const std::optional<Window> window = game.FindWindow();
    if (window) game.WaitFor([&] { return std::filesystem::exists(game.Folder() / "falKRIM.ini"); });
    return window;
}

TEST(SmokeFullscreen, F11ShowsTheFrameTwiceAsLargeCentredOnBlackAndF11Restores) {
    SmokeProcess game;
    const std::optional<Window> window = Started(game);
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";
    ASSERT_TRUE(Key(*window, "F11"));
    ASSERT_TRUE(Covers(game, *window, 0, 0, 1280, 1024)) << "F11 did not cover the screen";

    // The pixels of the screen: black bands of 32 rows above and below, between them the
    // 640 x 480 frame with every pixel a 2 x 2 square, once the frame is presented at the new size.
    struct Count {
        int bandPixels = 0, blackBand = 0, squares = 0, sharp = 0, lit = 0;
    } c;
    const auto look = [&] {
        c = {};
        XImage* image = XGetImage(game.display(), DefaultRootWindow(game.display()), 0, 0, 1280, 1024,
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        const auto rgb = [&](int x, int y) { return XGetPixel(image, x, y) & 0xffffff; };
        for (int x = 0; x < 1280; x += 7)
            for (int y : {0, 15, 31, 992, 1010, 1023})
                ++c.bandPixels, c.blackBand += rgb(x, y) == 0;
        for (int y = 32; y < 992; y += 2 * 5)
            for (int x = 0; x < 1280; x += 2 * 3) {
                const unsigned long p = rgb(x, y);
                ++c.squares;
                c.sharp += p == rgb(x + 1, y) && p == rgb(x, y + 1) && p == rgb(x + 1, y + 1);
                c.lit += p != 0;
            }
        XDestroyImage(image);
        return c.blackBand == c.bandPixels && c.sharp == c.squares && c.lit > c.squares / 2;
    };
    SmokeProcess::WaitUpTo(10s, look);
    // A copy for people.
    const std::string shot = std::string(FALKRIM_BINARY_DIR) + "/smoke_fullscreen.png";
    std::system(("import -window root " + shot + " >/dev/null 2>&1").c_str());
    ASSERT_GT(c.bandPixels, 0) << "the screen could not be read";
    EXPECT_EQ(c.blackBand, c.bandPixels);
    EXPECT_EQ(c.sharp, c.squares) << "pixels are not sharp 2 x 2 squares";
    EXPECT_GT(c.lit, c.squares / 2) << "the frame is not shown";

    ASSERT_TRUE(Key(*window, "F11"));
    EXPECT_TRUE(Covers(game, *window, 320, 272, 640, 480))
        << "F11 again did not restore the 640 x 480 window";
    ASSERT_TRUE(Key(*window, "alt+Return"));
    EXPECT_TRUE(Covers(game, *window, 0, 0, 1280, 1024)) << "Alt+Enter did not cover the screen";
    game.SendDeleteWindow(*window);
    EXPECT_TRUE(game.WaitExit(10s)) << "the game did not end after the close";
}

// Under a window manager F11 asks it for fullscreen: the window gets the state and the whole
// screen, and the picture stands in its middle, with black bands of equal height above and below.
TEST(SmokeFullscreen, UnderAWindowManagerF11AsksForFullscreenAndCentresThePicture) {
    SmokeProcess game;
    const Openbox wm(game.display());
    ASSERT_TRUE(wm.Ready()) << "openbox did not start";
    const std::optional<Window> window = Started(game);
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";
    ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_DEMO));
    ASSERT_TRUE(Key(*window, "F11"));
    EXPECT_TRUE(game.WaitFor([&] { return HasFullscreenState(game.display(), *window); }))
        << "the window manager was not asked for fullscreen";
    ASSERT_TRUE(Covers(game, *window, 0, 0, 1280, 1024)) << "F11 did not cover the screen";
    std::pair<int, int> bands;
    EXPECT_TRUE(game.WaitFor([&] {
        bands = BlackBands(game.display());
        return bands.first == bands.second && bands.first > 0 && bands.first < 512;
    })) << "black bands of "
        << bands.first << " rows above and " << bands.second << " below";
    RecordProperty("bands", std::to_string(bands.first) + "/" + std::to_string(bands.second));
    std::system(("import -window root " + std::string(FALKRIM_BINARY_DIR) +
                 "/smoke_fullscreen_openbox.png >/dev/null 2>&1")
                    .c_str());
    game.SendDeleteWindow(*window);
    EXPECT_TRUE(game.WaitExit(10s)) << "the game did not end after the close";
}

TEST(SmokeFullscreen, ScaleTwoOpensA1280x960ClientArea) {
    SmokeProcess game;
    std::ofstream(game.Folder() / "falKRIM.ini", std::ios::binary)
        << kDefaultKeyFile << "[WINDOW]\r\nScale=2\r\n";
    ASSERT_TRUE(game.Start());
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";
    EXPECT_TRUE(Covers(game, *window, 0, 32, 1280, 960));
    game.SendDeleteWindow(*window);
    EXPECT_TRUE(game.WaitExit(10s));
}

// The host's own keys toggle fullscreen and never reach the game: only the plain Enter does.
TEST(SmokeFullscreen, F11AndAltEnterNeverReachTheGame) {
    KeyRecorder recorder;
    SdlHost host;
    host.SetEvents(&recorder);
    SmokeProcess x;
    const std::optional<Window> window = x.FindWindow();
    ASSERT_TRUE(window);
    std::vector<bool> fullscreen;
    for (const char* keys : {"F11", "alt+Return", "alt+KP_Enter", "Return"}) {
        ASSERT_TRUE(Key(*window, keys));
        // Handled: the host's keys toggle fullscreen, the plain Enter's release reaches the game.
        const bool before = host.Fullscreen();
        SmokeProcess::WaitUpTo(10s, [&] {
            host.DoEvents();
            return host.Fullscreen() != before || !recorder.up.empty();
        });
        fullscreen.push_back(host.Fullscreen());
    }
    EXPECT_EQ(fullscreen, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(recorder.down, std::vector<int>{13});
    EXPECT_EQ(recorder.up, std::vector<int>{13});
}

} // namespace
