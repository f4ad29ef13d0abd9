// The real executable played by keys from outside: demo, title, A-Style setup, a game, its tally
// and result, and back to the setup screen, with a screenshot of each for people to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "base/ScreenStates.h"
// Xlib's macros clash with ordinary names, so they come last.
#include "Showing.h"
#include "SmokeProcess.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ctest: TIMEOUT 90 COST 25
TEST(Smoke, AnAStyleGameFromTheDemoToItsResultAndBackToItsSetup) {
    SmokeProcess game;
    // The smoke process starts every game with a record file of empty records.
    const std::string emptyRecords = Read(game.Folder() / "score.dat");
    ASSERT_FALSE(emptyRecords.empty());
    ASSERT_TRUE(game.Start()) << "the executable did not start";
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";

    using S = ScreenStates;
    ASSERT_TRUE(Showing(game, *window, S::STATE_DEMO));
    const std::string demo = SmokeProcess::Shot(*window, "1_demo");
    ASSERT_FALSE(demo.empty()) << "no screenshot: is imagemagick's import there?";

    ASSERT_TRUE(SmokeProcess::Keys(*window, "z"));
    ASSERT_TRUE(Showing(game, *window, S::STATE_TITLE));
    const std::string title = SmokeProcess::Shot(*window, "2_title");
    ASSERT_TRUE(SmokeProcess::Keys(*window, "Return"));
    ASSERT_TRUE(Showing(game, *window, S::STATE_SETUP_A));
    const std::string setup = SmokeProcess::Shot(*window, "3_setup_a");
    ASSERT_TRUE(SmokeProcess::Keys(*window, "Return"));
    ASSERT_TRUE(Showing(game, *window, S::STATE_GAME_RUN));
    ASSERT_TRUE(SmokeProcess::Keys(*window, "space space space"));
    const std::string play = SmokeProcess::Shot(*window, "4_play");

    // Hard drops until the well tops out; the records are written after the curtain, before the
    // tally.
    const fs::path records = game.Folder() / "score.dat";
    ASSERT_TRUE(SmokeProcess::WaitUpTo(120s, [&] {
        return game.Screen(*window) == S::STATE_TALLY ||
               !SmokeProcess::Keys(*window, "space space space space");
    })) << "the game did not end";
    const std::string tally = SmokeProcess::Shot(*window, "5_tally");
    ASSERT_TRUE(Showing(game, *window, S::STATE_RESULT));
    const std::string result = SmokeProcess::Shot(*window, "6_result");
    ASSERT_TRUE(SmokeProcess::Keys(*window, "Return"));
    ASSERT_TRUE(Showing(game, *window, S::STATE_SETUP_A));
    const std::string back = SmokeProcess::Shot(*window, "7_setup_a_again");

    // Each step shows a screen of its own.
    EXPECT_TRUE(demo != title) << "the title looks like the demo";
    EXPECT_TRUE(title != setup) << "the setup screen looks like the title";
    EXPECT_TRUE(setup != play) << "play looks like the setup screen";
    EXPECT_TRUE(tally != result) << "the result looks like the tally";
    EXPECT_TRUE(result != back) << "the setup screen after the game looks like the result";
    EXPECT_NE(Read(records), emptyRecords) << "no record was written";

    game.SendDeleteWindow(*window);
    const std::optional<int> status = game.WaitExit(10s);
    ASSERT_TRUE(status) << "the game did not end after the close";
    EXPECT_EQ(*status, 0);
}

} // namespace
