// SIGTERM, SIGINT and SIGHUP sent to the real executable in the demo, in a game and while a message
// box waits: each ends it as the window's close button does, with status 0 and its files as they
// were; and that button itself while a box waits.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "base/ScreenStates.h"
// Xlib's macros clash with ordinary names, so they come last.
#include "Openbox.h"
#include "Showing.h"
#include "SmokeProcess.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

enum class Moment { Demo, Game, Box };

using SignalCase = std::tuple<int, Moment>;

std::string Name(const ::testing::TestParamInfo<SignalCase>& info) {
    const char* moment[] = {"Demo", "Game", "Box"};
    const auto [number, when] = info.param;
    return std::string(sigabbrev_np(number)) + "In" + moment[static_cast<int>(when)];
}

// Every file the game may write in its folder, with its bytes: all but the executable and the
// captured error output.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path name = entry.path().filename();
        if (name == "falkrim" || name == "stderr.txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

class Signals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Signals, EndTheGameAsTheCloseButtonDoes) {
    const auto [number, moment] = GetParam();
    SmokeProcess game;
    // Without records start-up says so in a box and waits for it to be answered.
    if (moment == Moment::Box) game.LoseRecords();
    ASSERT_TRUE(game.Start()) << "the executable did not start";
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";
    switch (moment) {
    case Moment::Demo:
        ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_DEMO));
        break;
    case Moment::Game:
        // Out of the demo to the title, the A-Style setup and into a game, a piece dropped.
        ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_DEMO));
        ASSERT_TRUE(SmokeProcess::Keys(*window, "z"));
        ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_TITLE));
        ASSERT_TRUE(SmokeProcess::Keys(*window, "Return Return"));
        ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_GAME_RUN));
        ASSERT_TRUE(SmokeProcess::Keys(*window, "space"));
        break;
    case Moment::Box:
        ASSERT_TRUE(game.FindWindow("Falkrim2")) << "no box about the missing records appeared";
        break;
    }
    const auto before = Files(game.Folder());

    game.Signal(number);
    const auto sentAt = std::chrono::steady_clock::now();
    const std::optional<int> status = game.WaitExit(10s);
    ASSERT_TRUE(status) << "the game did not end after " << sigabbrev_np(number);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sentAt);
    RecordProperty("signal_to_exit_ms", static_cast<int>(ms.count()));
    EXPECT_EQ(*status, 0) << game.ErrorOutput();
    EXPECT_EQ(Files(game.Folder()), before);
    // The box's own process went with the game.
    EXPECT_TRUE(game.WaitFor([&] { return !game.Shows("Falkrim2"); }));
}

INSTANTIATE_TEST_SUITE_P(EachSignalAtEachMoment, Signals,
                         ::testing::Combine(::testing::Values(SIGTERM, SIGINT, SIGHUP),
                                            ::testing::Values(Moment::Demo, Moment::Game, Moment::Box)),
                         Name);

// The window's close button, as a window manager sends it, while the box about the missing records
// waits: the game ends as a signal ends it, the box gone and the status 0; on a bare display and
// through Debian's openbox, which also pings a window it closes.
class SmokeClose : public ::testing::TestWithParam<bool> {};

TEST_P(SmokeClose, TheCloseButtonEndsTheGameWhileABoxIsOpen) {
    SmokeProcess game;
    std::optional<Openbox> wm;
    if (GetParam()) {
        wm.emplace(game.display());
        ASSERT_TRUE(wm->Ready()) << "openbox did not start";
    }
    game.LoseRecords();
    ASSERT_TRUE(game.Start()) << "the executable did not start";
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";
    ASSERT_TRUE(game.FindWindow("Falkrim2")) << "no box about the missing records appeared";
    if (wm)
        game.AskWindowManagerToClose(*window);
    else
        game.SendDeleteWindow(*window);
    const auto sentAt = std::chrono::steady_clock::now();
    const std::optional<int> status = game.WaitExit(10s);
    ASSERT_TRUE(status) << "the game did not end after the close";
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sentAt);
    // The time is kept for people to read; on a loaded machine the sanitized game takes more than
    // the second it takes on a quiet one, and the fault, a hang, shows as no end at all.
    RecordProperty("close_to_exit_ms", static_cast<int>(ms.count()));
    EXPECT_EQ(*status, 0) << game.ErrorOutput();
    EXPECT_TRUE(game.WaitFor([&] { return !game.Shows("Falkrim2"); }));
}

INSTANTIATE_TEST_SUITE_P(Smoke, SmokeClose, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "OnABareDisplay";
                         });

} // namespace
