// A battle against the computer in the real window: opened from the command line, started by
// Enter, player 1 touching nothing; the computer reaches the goal within 120 s of the game's time
// and its well is marked WIN.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/BattleRules.h"
#include "base/ScreenStates.h"
#include "rules/PlayLoop.h"
#include "score/ReplayFile.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "Showing.h"

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// The battle's wells (ten cells of 16 pixels across, twenty down) and the end's marks over them.
constexpr int kWellX[] = {30, 350}, kWellY = 80, kWellWidth = 160, kWellHeight = 320;
constexpr int kMarkX = 30, kMarkY = 93, kMarkWidth = 100, kMarkHeight = 40;

using Picture = std::vector<unsigned long>;

// The line goal the setup screen offers first (choice 1 of the goals).
constexpr int32_t kGoal = BattleRules::GoalLines(1);

// The curtain of a topped-out well: its top and bottom rows drawn alike, in blocks.
bool Curtained(const Picture& well) {
    constexpr size_t kRow = 16 * kWellWidth;
    if (well.size() < 2 * kRow) return false;
    const Picture top(well.begin(), well.begin() + kRow);
    const Picture bottom(well.end() - kRow, well.end());
    return top == bottom && std::any_of(top.begin(), top.end(), [&](unsigned long p) { return p != top[0]; });
}

// The battle as the game kept its replay: how it ended, the lines of each well, and how long its
// passes ran on the game's own clock.
struct KeptBattle {
    int32_t outcome = 0;
    std::array<int32_t, 2> lines{};
    milliseconds span{};
};

std::optional<KeptBattle> Kept(const std::filesystem::path& file) {
    const ReplayFile::Decoded last = ReplayFile::Read(file.string());
    if (!last.replay) return std::nullopt;
    ReplayFile::Cursor passes(*last.replay);
    ReplayFile::Pass pass{.time = last.replay->GetSetup().startTime};
    for (ReplayFile::Pass next; passes.Next(next);)
        pass = next;
    return KeptBattle{last.replay->GetResult().outcome, last.replay->GetResult().lines,
                      milliseconds(pass.time - last.replay->GetSetup().startTime)};
}

// The 120 s are the game's own: its clock's span from the start of play to the deciding pass, as
// its replay keeps the passes. That clock is the machine's, so on a busy machine late passes, and
// with them the computer's keys, count against the computer; how long the game's thread waited
// for a processor meanwhile is told beside the span. The wait for the end has a generous deadline.
// ctest: TIMEOUT 600 COST 150
TEST(VersusComputer, TheComputerAtStrength9ReachesTheGoalWithin120SecondsOfGameTimeAndItsWellIsMarkedWin) {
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
    const std::optional<milliseconds> waitedBefore = game.WaitedForProcessor();
    // Decided: the curtain falls on the first player's well, then the last play screen, both
    // marks on it, stays as the result until Enter.
    SmokeProcess::WaitUpTo(480s, [&] {
        const std::optional<int32_t> seen = game.Screen(*window);
        return seen == ScreenStates::STATE_GAME_END || seen == ScreenStates::STATE_RESULT;
    });
    const std::optional<milliseconds> waitedAfter = game.WaitedForProcessor();
    const auto wall = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_RESULT)) << game.ErrorOutput();
    EXPECT_TRUE(Curtained(well(0)));
    const Picture won = mark(1), lost = mark(0);
    EXPECT_TRUE(!won.empty() && won != lost && std::any_of(won.begin(), won.end(), [&](unsigned long p) {
        return p != won[0];
    })) << "no marks over the wells";
    EXPECT_FALSE(Curtained(well(1)));
    SmokeProcess::Shot(*window, "versus_computer_end");

    // Kept before the result showed.
    const std::filesystem::path last = game.Folder() / "replays" / "last.rpl";
    game.SendDeleteWindow(*window);
    EXPECT_EQ(game.WaitExit(10s), 0) << game.ErrorOutput();
    const std::optional<KeptBattle> battle = Kept(last);
    ASSERT_TRUE(battle) << "the kept replay does not read";
    EXPECT_EQ(battle->outcome, PlayLoop::RESULT_WIN_2P);
    EXPECT_GE(battle->lines[1], kGoal) << "the computer won by topping player 1 out, short of the goal";
    const long waited = waitedBefore && waitedAfter ? (*waitedAfter - *waitedBefore).count() : -1;
    std::printf(
        "the battle: %.1f s on the game's clock, %.1f s seen here, the game's thread waiting %.1f s of "
        "it for a processor; lines %d to %d\n",
        battle->span.count() / 1000.0, wall.count() / 1000.0, waited / 1000.0, battle->lines[0],
        battle->lines[1]);
    EXPECT_LT(battle->span, 120s) << "the game's thread waited " << waited << " ms of it for a processor";
}

} // namespace
