// A battle against the computer in the real window: opened from the command line, started by
// Enter, player 1 touching nothing; the computer's well ends marked WIN.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "base/ScreenStates.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "Showing.h"

using namespace std::chrono_literals;

namespace {

// The battle's wells (ten cells of 16 pixels across, twenty down) and the end's marks over them.
constexpr int kWellX[] = {30, 350}, kWellY = 80, kWellWidth = 160, kWellHeight = 320;
constexpr int kMarkX = 30, kMarkY = 93, kMarkWidth = 100, kMarkHeight = 40;

using Picture = std::vector<unsigned long>;

// The curtain of a topped-out well: its top and bottom rows drawn alike, in blocks.
bool Curtained(const Picture& well) {
    constexpr size_t kRow = 16 * kWellWidth;
    if (well.size() < 2 * kRow) return false;
    const Picture top(well.begin(), well.begin() + kRow);
    const Picture bottom(well.end() - kRow, well.end());
    return top == bottom && std::any_of(top.begin(), top.end(), [&](unsigned long p) { return p != top[0]; });
}

// ctest: TIMEOUT 300
TEST(VersusComputer, TheComputerAtStrength9ReachesTheGoalAndItsWellIsMarkedWin) {
    SmokeProcess game;
    ASSERT_TRUE(game.StartWith({"--versus-computer", "9"}));
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window);
    auto well = [&](int p) { return game.Pixels(*window, kWellX[p], kWellY, kWellWidth, kWellHeight); };
    auto mark = [&](int p) {
        return game.Pixels(*window, kWellX[p] + kMarkX, kWellY + kMarkY, kMarkWidth, kMarkHeight);
    };
    // Enter on the setup screen starts the battle at the default goal.
    ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_SETUP_2P));
    SmokeProcess::Shot(*window, "versus_computer_setup");
    ASSERT_TRUE(SmokeProcess::Keys(*window, "Return"));
    ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_GAME_RUN));
    const auto start = std::chrono::steady_clock::now();
    // The battle ends with the first player's well under the curtain, then both marks show.
    EXPECT_TRUE(SmokeProcess::WaitUpTo(125s, [&] { return Curtained(well(0)); })) << game.ErrorOutput();
    const auto decided = std::chrono::steady_clock::now() - start;
    EXPECT_LT(decided, 120s);
    EXPECT_FALSE(Curtained(well(1)));
    EXPECT_TRUE(SmokeProcess::WaitUpTo(5s, [&] {
        const Picture won = mark(1), lost = mark(0);
        return !won.empty() && won != lost &&
               std::any_of(won.begin(), won.end(), [&](unsigned long p) { return p != won[0]; });
    })) << "no marks over the wells";
    SmokeProcess::Shot(*window, "versus_computer_end");
    game.SendDeleteWindow(*window);
    EXPECT_EQ(game.WaitExit(10s), 0) << game.ErrorOutput();
}

} // namespace
