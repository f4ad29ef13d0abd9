// The computer player: a marathon at every level, placement alone, the ladder of strengths, the
// real-window test's battle with every pass on time, and the time one plan takes. Games run in
// virtual time from fixed seeds and print each figure.
// BOT_SEEDS, BOT_MARATHON_CAP, BOT_ALONE_CAP and BOT_BATTLES make a shorter run.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "base/G_Basic.h"
#include "base/ScreenStates.h"
#include "flow/ModuleMain.h"
#include "flow/clsPlayer.h"
#include "host/VirtualHost.h"
#include "rules/BotPlanner.h"
#include "rules/BotWell.h"
#include "rules/ComputerKeys.h"
#include "rules/HostPassClock.h"
#include "rules/PlayLoop.h"
#include "rules/clsField.h"
#include "rules/clsMap.h"
#include "score/clsScore.h"

namespace {

int32_t Setting(const char* name, int32_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : fallback;
}

// The game's objects on a virtual host of their own, as a headless replay has them.
struct VirtualGame {
    TempFolder dir;
    VirtualHost host{dir.Path()};
    ModuleMain program{host};
    clsPlayer* player = nullptr;
    VirtualGame() {
        program.CreateObjects();
        player = program.Player();
    }
    clsField& Field() { return *player->Field(); }
    clsScore& Score() { return *player->Score(); }
};

// The blocks of a well, without its falling piece.
int32_t Blocks(const clsField& field, int32_t pIdx) {
    const BotWell well = BotWell::FromMap(field.Maps(pIdx), field.Players(pIdx));
    int32_t blocks = 0;
    for (int32_t r = 0; r < BotWell::ROWS; ++r)
        blocks += std::popcount(well.Row(r));
    return blocks;
}

// Passes the computer's keys on and ends the game once its lines reach the cap; counts pieces.
// Out of a battle the lines are counted from the well, as the score's count stops at 9,999: each
// piece brings four blocks and each cleared line takes a well's width of them.
struct Capped : KeySource {
    ComputerKeys& inner;
    const clsScore& score;
    const clsField& field;
    int32_t pIdx;
    int32_t cap;
    int32_t pieces = 0;
    int32_t lines = 0;
    int32_t seq = -1;
    int32_t blocks = 0;
    Capped(ComputerKeys& keys, const clsScore& s, const clsField& f, int32_t p, int32_t limit)
        : inner(keys), score(s), field(f), pIdx(p), cap(limit) {}
    Held Read(int32_t now) override {
        const bool battle = field.PlayMode() == clsField::PLAYMODE_2PLAY;
        if (field.Players(pIdx).SeqPos != seq) {
            const int32_t count = Blocks(field, pIdx);
            if (seq >= 0) lines += (blocks + 4 - count) / field.Maps(pIdx).FWidth();
            blocks = count;
            seq = field.Players(pIdx).SeqPos;
            ++pieces;
        }
        if ((battle ? score.LineCls2P(pIdx) : lines) >= cap)
            G_Basic::SetScreenState(ScreenStates::STATE_GAME_END);
        return inner.Read(now);
    }
    int32_t NextChange(int32_t now) override { return inner.NextChange(now); }
    void LockAll(bool lock) override { inner.LockAll(lock); }
    void LockDown() override { inner.LockDown(); }
    void LockFall() override { inner.LockFall(); }
    void Reset() override { inner.Reset(); }
};

void BM_Marathon(benchmark::State& state) {
    const int32_t seeds = Setting("BOT_SEEDS", 20), cap = Setting("BOT_MARATHON_CAP", 10000);
    for (auto _ : state) {
        int32_t toppedOut = 0;
        int64_t total = 0;
        for (int32_t seed = 1; seed <= seeds; ++seed) {
            VirtualGame game;
            ComputerKeys bot(game.Field(), game.Score(), 0, 9, static_cast<uint32_t>(seed));
            Capped keys(bot, game.Score(), game.Field(), 0, cap);
            game.player->Loop().KeysFrom(0, keys);
            G_Basic::Seed(static_cast<uint32_t>(seed));
            game.player->Loop().Run(
                GameSetup{.GameType = GameSetup::GAME_TYPE_A, .Mode = 0, .Level = {0, 0}});
            const int32_t lines = keys.lines;
            if (game.Score().LineCount() < clsScore::kMaxLines && game.Score().LineCount() != lines)
                return state.SkipWithError("the lines counted from the well are not the score's");
            toppedOut += lines < cap;
            total += lines;
            std::printf("marathon seed %d: %d lines, level %d%s\n", seed, lines, game.Score().ScoreLV(0),
                        lines < cap ? " (topped out)" : "");
            std::fflush(stdout);
        }
        state.counters["games"] = seeds;
        state.counters["topped_out"] = toppedOut;
        state.counters["mean_lines"] = static_cast<double>(total) / seeds;
    }
}

void BM_PlacementAlone(benchmark::State& state) {
    const int32_t seeds = Setting("BOT_SEEDS", 10), cap = Setting("BOT_ALONE_CAP", 500000);
    const BotPlanner planner;
    for (auto _ : state) {
        int64_t total = 0;
        for (int32_t seed = 1; seed <= seeds; ++seed) {
            std::mt19937 pieces(static_cast<uint32_t>(seed));
            BotWell well(10, 20);
            int64_t lines = 0, placed = 0;
            for (int32_t cleared = 0; lines < cap; lines += cleared, ++placed)
                if (!planner.PlaceAlone(well, static_cast<int32_t>(pieces() % clsMap::TYPES), cleared)) break;
            total += lines;
            std::printf("alone seed %d: %lld lines in %lld pieces%s\n", seed, static_cast<long long>(lines),
                        static_cast<long long>(placed), lines < cap ? " (topped out)" : "");
            std::fflush(stdout);
        }
        state.counters["mean_lines"] = static_cast<double>(total) / seeds;
    }
}

// Battles at level 3 to 25 lines between strength s and s - 1, the stronger on either side
// in turn. Reports the stronger's share of wins, and for strength 1 its pace of pieces.
void BM_Ladder(benchmark::State& state) {
    const int32_t strong = static_cast<int32_t>(state.range(0)), battles = Setting("BOT_BATTLES", 40);
    for (auto _ : state) {
        int32_t wins = 0, weakPieces = 0;
        int64_t weakMs = 0;
        for (int32_t n = 0; n < battles; ++n) {
            VirtualGame game;
            const int32_t strongSide = n % 2;
            ComputerKeys a(game.Field(), game.Score(), strongSide, strong, static_cast<uint32_t>(2 * n + 1));
            ComputerKeys b(game.Field(), game.Score(), 1 - strongSide, strong - 1,
                           static_cast<uint32_t>(2 * n + 2));
            Capped ka(a, game.Score(), game.Field(), strongSide, INT32_MAX);
            Capped kb(b, game.Score(), game.Field(), 1 - strongSide, INT32_MAX);
            game.player->Loop().KeysFrom(strongSide, ka);
            game.player->Loop().KeysFrom(1 - strongSide, kb);
            G_Basic::Seed(static_cast<uint32_t>(1000 + n));
            const int32_t start = game.host.TimeGetTime();
            game.player->Loop().Run(GameSetup{.GameType = GameSetup::GAME_2P, .Level = {3, 3}, .Line = 0});
            const int32_t result = game.player->Loop().GameResult();
            wins += result == strongSide + 1;
            weakPieces += kb.pieces;
            weakMs += game.host.TimeGetTime() - start;
        }
        std::printf("ladder %d over %d: %d of %d battles won (%.0f %%)\n", strong, strong - 1, wins, battles,
                    100.0 * wins / battles);
        if (strong == 2)
            std::printf("strength 1: %.2f s per piece\n", weakMs / 1000.0 / std::max(1, weakPieces));
        std::fflush(stdout);
        state.counters["win_percent"] = 100.0 * wins / battles;
        if (strong == 2) state.counters["s1_seconds_per_piece"] = weakMs / 1000.0 / std::max(1, weakPieces);
    }
}

// The first player of the real-window battle, touching nothing.
struct Untouched : KeySource {
    Held Read(int32_t) override { return {}; }
    int32_t NextChange(int32_t) override { return INT32_MAX; }
    void LockAll(bool) override {}
    void LockDown() override {}
    void LockFall() override {}
    void Reset() override {}
};

// The host's passes, noting when play began and when the last pass came.
struct NotedClock : PassClock {
    HostPassClock host;
    int32_t begun = 0;
    int32_t last = 0;
    int32_t Begin(int32_t wait) override { return begun = last = host.Begin(wait); }
    int32_t NextPass(int32_t due) override { return last = host.NextPass(due); }
    void Paused(int32_t ms) override { host.Paused(ms); }
};

// The real-window test's battle with every pass on time: level 0 on both sides, the default goal
// of 50 lines, strength 9 as player 2 and player 1 touching nothing. Reports the game's time from
// the start of play to the deciding pass, and the computer's lines (fewer than the goal when its
// rows topped player 1 out first).
void BM_VersusUntouched(benchmark::State& state) {
    const int32_t seeds = Setting("BOT_SEEDS", 20);
    for (auto _ : state) {
        int32_t computerWins = 0, longest = 0;
        for (int32_t seed = 1; seed <= seeds; ++seed) {
            VirtualGame game;
            Untouched idle;
            ComputerKeys bot(game.Field(), game.Score(), 1, 9, static_cast<uint32_t>(seed));
            NotedClock clock;
            game.player->Loop().KeysFrom(0, idle);
            game.player->Loop().KeysFrom(1, bot);
            game.player->Loop().ClockFrom(&clock);
            G_Basic::Seed(static_cast<uint32_t>(seed));
            game.player->Loop().Run(GameSetup{.GameType = GameSetup::GAME_2P, .Level = {0, 0}, .Line = 1});
            const bool won = game.player->Loop().GameResult() == PlayLoop::RESULT_WIN_2P;
            computerWins += won;
            longest = std::max(longest, clock.last - clock.begun);
            std::printf("untouched seed %d: %s after %.1f s, lines %d to %d\n", seed,
                        won ? "the computer won" : "player 1 won", (clock.last - clock.begun) / 1000.0,
                        game.Score().LineCls2P(0), game.Score().LineCls2P(1));
            std::fflush(stdout);
        }
        state.counters["computer_wins"] = computerWins;
        state.counters["longest_s"] = longest / 1000.0;
    }
}

// One plan at strength 9 (every reachable place, each with the NEXT piece's best drop) in the
// middle of a game at the top speed.
void BM_PlanOnePiece(benchmark::State& state) {
    BotPlanner planner;
    BotWell well(10, 20);
    std::mt19937 pieces(5);
    // Eight rising rows under a stack of some thirty pieces.
    for (int32_t i = 0, lines = 0; i < 30; ++i)
        planner.PlaceAlone(well, static_cast<int32_t>(pieces() % clsMap::TYPES), lines);
    well.Lift(8, 4);
    const clsMap::Position entry = clsMap::EntryPosition(clsMap::TYPE_T, clsMap::SpawnX(10), 20);
    size_t options = 0;
    for (auto _ : state) {
        const auto found =
            planner.Consider(well, {clsMap::TYPE_T, 0, entry.x, entry.y},
                             {.now = 1001, .fallAt = 1050, .fallMs = 50, .keyGap = 0},
                             {.nextType = clsMap::TYPE_L, .battle = true, .owed = 2, .holeColumn = 3});
        options = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["stack_rows"] = well.Top();
    state.counters["options"] = static_cast<double>(options);
}

BENCHMARK(BM_PlanOnePiece)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlacementAlone)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Ladder)->DenseRange(2, 9)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VersusUntouched)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Marathon)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
