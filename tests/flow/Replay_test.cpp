// Games recorded as the loop observed them and played again from their replays: the same end, the
// same score, lines, levels and wells, even with late passes and a pause.
#include <filesystem>
#include <optional>
#include <sstream>

#include "PlayFixture.h"
#include "ProgramRun.h"
#include "base/ScreenStates.h"
#include "flow/ReplayCheck.h"
#include "rules/HostPassClock.h"
#include "rules/LocalOpponent.h"
#include "rules/PlayLoop.h"
#include "rules/ReplayGame.h"
#include "rules/ReplayRecorder.h"
#include "rules/clsMap.h"
#include "score/ReplayShelf.h"

namespace {

// A player for one well: it places each piece where the stack stays lowest and fullest, and
// after `greedyPieces` pieces (or from the start, with 0) only drops them where they come.
class Bot : public KeySource {
  public:
    Bot(clsField& field, int32_t pIdx, int32_t greedyPieces)
        : field_(field), pIdx_(pIdx), greedy_(greedyPieces) {}

    Held Read(int32_t) override {
        const PlayerField& piece = field_.Players(pIdx_);
        if (piece.SeqPos != seq_) {
            seq_ = piece.SeqPos;
            ++pieces_;
            target_ = pieces_ <= greedy_ ? Best() : std::optional<clsMap::Placement>();
        }
        if (target_ && piece.PieceTurn != target_->turn) return {.LTurn = true};
        if (target_ && piece.PieceX < target_->x) return {.Right = true};
        if (target_ && piece.PieceX > target_->x) return {.Left = true};
        // Soft drops now and then, so drop points are scored both ways.
        return pieces_ % 3 == 0 ? Held{.Down = true} : Held{.Fall = true};
    }
    void LockAll(bool) override {}
    void LockDown() override {}
    void LockFall() override {}
    void Reset() override {}

  private:
    // Every turn and column the piece can reach, dropped, rated by the rows it fills, the holes
    // it leaves and the height of the stack.
    std::optional<clsMap::Placement> Best() const {
        const PlayerField& piece = field_.Players(pIdx_);
        std::optional<clsMap::Placement> best;
        double bestRating = -1e9;
        for (int32_t turns = 0; turns < 4; ++turns) {
            for (int32_t dx = -clsMap::MAX_WIDTH; dx <= clsMap::MAX_WIDTH; ++dx) {
                clsMap map = field_.Maps(pIdx_);
                clsMap::Placement at{piece.PieceX, piece.PieceY, piece.PieceTurn};
                bool reached = true;
                auto move = [&](int32_t arrows) {
                    clsMap::Placement to = at;
                    clsMap::Moved(arrows, to);
                    if (!map.MovePiece(piece.PieceType, at.turn, at.x, at.y, arrows)) return false;
                    at = to;
                    return true;
                };
                for (int32_t t = 0; t < turns && reached; ++t)
                    reached = move(clsMap::TURN_LEFT);
                for (int32_t s = 0; s < std::abs(dx) && reached; ++s)
                    reached = move(dx < 0 ? clsMap::MOVE_LEFT : clsMap::MOVE_RIGHT);
                if (!reached) continue;
                const clsMap::Placement aimed = at;
                while (move(clsMap::MOVE_DOWN)) {
                }
                const double rating = Rate(map);
                if (rating > bestRating) {
                    bestRating = rating;
                    best = aimed;
                }
            }
        }
        return best;
    }
    static double Rate(const clsMap& map) {
        int32_t full = 0, holes = 0, height = 0, bumps = 0, last = -1;
        for (int32_t row = 1; row <= map.FHeight(); ++row) {
            bool isFull = true;
            for (int32_t c = 1; c <= map.FWidth(); ++c)
                isFull &= map.Grid(c, row) != clsMap::CELL_EMPTY;
            full += isFull ? 1 : 0;
        }
        for (int32_t c = 1; c <= map.FWidth(); ++c) {
            int32_t top = 0;
            for (int32_t row = 1; row <= map.FHeight(); ++row)
                if (map.Grid(c, row) != clsMap::CELL_EMPTY) top = row;
            height += top;
            bumps += last < 0 ? 0 : std::abs(top - last);
            last = top;
            for (int32_t row = 1; row < top; ++row)
                holes += map.Grid(c, row) == clsMap::CELL_EMPTY ? 1 : 0;
        }
        return full * 0.76 - holes * 0.36 - height * 0.51 - bumps * 0.18;
    }

    clsField& field_;
    int32_t pIdx_;
    int32_t greedy_;
    int32_t seq_ = -1;
    int32_t pieces_ = 0;
    std::optional<clsMap::Placement> target_;
};

// The host's passes, every few of them made late as a loaded machine makes them.
class LateClock : public PassClock {
  public:
    int32_t Begin(int32_t wait) override { return host_.Begin(wait); }
    int32_t NextPass(int32_t due) override {
        host_.NextPass(due);
        if (++passes_ % 7 == 0) G_Basic::SleepFor(passes_ % 61);
        return G_Basic::timeGetTime();
    }
    void Paused(int32_t) override {}

  private:
    HostPassClock host_;
    int32_t passes_ = 0;
};

struct Game {
    const char* name;
    int32_t type;
    int32_t level;
    int32_t hazard;
    std::array<int32_t, 2> greedy;
    bool late;
    bool pause;
    int32_t outcome;
};

class ReplayTest : public ::testing::Test, public PlayFixture {
  protected:
    ReplayTest() { Start(); }

    // Plays the game with bots at its keys and gives its replay.
    ReplayFile Record(const Game& g) {
        clsScore score;
        PlayLoop loop(Field(), score, *player->BGM());
        LocalOpponent opponent0(score, 0), opponent1(score, 1);
        Bot bot0(Field(), 0, g.greedy[0]), bot1(Field(), 1, g.greedy[1]);
        LateClock late;
        HostPassClock onTime;
        ReplayRecorder recorder(g.late ? static_cast<PassClock&>(late) : onTime, bot0, bot1);
        loop.OpponentOf(0, opponent0);
        loop.OpponentOf(1, opponent1);
        loop.KeysFrom(0, recorder.Keys(0));
        loop.KeysFrom(1, recorder.Keys(1));
        loop.ClockFrom(&recorder);
        if (g.pause) {
            host.CallAt(S + 4000, [&] { loop.Pause(true); });
            host.CallAt(S + 9000, [&] { loop.Pause(false); });
        }
        const GameSetup setup{
            .GameType = g.type, .Level = {g.level, g.level}, .Hazard = {g.hazard, g.hazard}};
        G_Basic::SetScreenState(ScreenStates::STATE_GAME_START);
        recorder.Start(setup);
        loop.Run(setup);
        EXPECT_EQ(loop.GameResult(), g.outcome) << g.name << " lines " << score.LineCount();
        return recorder.Finish(loop.GameResult(), Field(), score);
    }
    bool PlayBack(const ReplayFile& replay, ReplayFile::Result* reached = nullptr) {
        ReplayGame game(replay, Field(), *player->BGM(), ReplayGame::Pace::Fast);
        const bool matched = game.Run();
        if (reached) *reached = game.Reached();
        return matched;
    }
};

TEST_F(ReplayTest, EveryKindOfGamePlaysAgainToTheSameEnd) {
    const Game games[] = {
        {"A-Style", clsRequire::GAME_TYPE_A, 5, 0, {30, 0}, false, false, clsPlayer::RESULT_ENDED},
        {"A-Style, late passes and a pause",
         clsRequire::GAME_TYPE_A,
         9,
         0,
         {30, 0},
         true,
         true,
         clsPlayer::RESULT_ENDED},
        {"mission cleared", clsRequire::GAME_TYPE_B, 2, 1, {200, 0}, false, false, clsPlayer::RESULT_CLEARED},
        {"mission cleared, late passes",
         clsRequire::GAME_TYPE_B,
         4,
         2,
         {200, 0},
         true,
         true,
         clsPlayer::RESULT_CLEARED},
        {"mission lost", clsRequire::GAME_TYPE_B, 3, 3, {0, 0}, false, false, clsPlayer::RESULT_ENDED},
        {"battle", clsRequire::GAME_2P, 6, 1, {200, 0}, false, false, clsPlayer::RESULT_WIN_1P},
        {"battle, late passes", clsRequire::GAME_2P, 6, 1, {0, 200}, true, true, clsPlayer::RESULT_WIN_2P},
    };
    for (const Game& g : games) {
        const ReplayFile recorded = Record(g);
        const ReplayFile::Decoded replay = ReplayFile::Decode(recorded.Encode());
        ASSERT_TRUE(replay.replay) << g.name;
        ReplayFile::Result reached;
        EXPECT_TRUE(PlayBack(*replay.replay, &reached)) << g.name;
        EXPECT_EQ(reached, recorded.GetResult()) << g.name;
    }
}

// Keys dropped from the second half of a game lead elsewhere, and the check says so.
TEST_F(ReplayTest, AReplayWithOtherKeysDoesNotMatch) {
    const ReplayFile recorded = Record({"A-Style", clsRequire::GAME_TYPE_A, 5, 0, {30, 0}, false, false, 0});
    ReplayFile changed(recorded.GetSetup());
    ReplayFile::Cursor cursor(recorded);
    uint32_t n = 0;
    for (ReplayFile::Pass pass; cursor.Next(pass); ++n)
        changed.AddPass(pass.time, n < recorded.PassCount() / 2 ? pass.keys : std::array<uint8_t, 2>{});
    changed.SetResult(recorded.GetResult());
    EXPECT_FALSE(PlayBack(changed));
}

// A game played through the whole program by its keys is kept as the last game and with its
// record entry, and checks out; the same file changed by one byte is refused.
TEST(ReplayProgram, AGameOfTheProgramIsKeptAndChecksOut) {
    ProgramRun run;
    run.When(clsPlayer::STATE_DEMO, [&run] { run.Press(vk::Z); });
    run.When(clsPlayer::STATE_TITLE, [&run] { run.Press(vk::Enter); });
    run.When(clsPlayer::STATE_SETUP_A, [&run] { run.Press(vk::Enter); });
    run.When(clsPlayer::STATE_GAME_RUN, [&run] {
        for (int i = 0; i < 40; ++i) {
            run.Press(i % 3 == 0 ? vk::V : vk::N, 400 * i);
            run.Press(vk::Space, 400 * i + 200);
        }
    });
    run.When(clsPlayer::STATE_TALLY, [&run] { run.CloseNow(); });
    run.Run();
    ASSERT_TRUE(run.AllStepsDone());

    const std::string last = run.dir.File("replays/last.rpl");
    std::ostringstream out, err;
    EXPECT_EQ(ReplayCheck::Verify(last, out, err), ReplayCheck::MATCH) << err.str();
    const G_Basic::HostScope scope(run.host);
    clsScore records;
    ASSERT_TRUE(records.LoadScore(run.dir.File("score.dat")));
    EXPECT_EQ(out.str(), "A-Style Normal level 0 score " + std::to_string(records.GetScoreA(0, 0)) +
                             " lines " + std::to_string(records.GetLineA(0, 0)) + "\n");
    const ReplayShelf shelf(run.dir.File("score.dat"));
    ASSERT_TRUE(shelf.Entry({1, 0, 0, 0}, 0, records));
    EXPECT_EQ(shelf.Entry({1, 0, 0, 0}, 0, records)->Encode(), run.dir.Read("replays/last.rpl"));

    std::string bytes = run.dir.Read("replays/last.rpl");
    bytes[bytes.size() / 2] ^= 0x10;
    run.dir.Write("changed.rpl", bytes);
    std::ostringstream out2, err2;
    EXPECT_EQ(ReplayCheck::Verify(run.dir.File("changed.rpl"), out2, err2), ReplayCheck::UNREADABLE);
    EXPECT_EQ(out2.str(), "");
    // The reason follows the file's name, in the language the environment chooses.
    EXPECT_EQ(err2.str().rfind("falkrim: " + run.dir.File("changed.rpl") + ": ", 0), 0u) << err2.str();
    EXPECT_GT(err2.str().size(), run.dir.File("changed.rpl").size() + 12) << err2.str();
}

// From the A-Style setup screen F5 watches the best game of the table through to its end and F6
// the last game, which a key of the key map leaves early; neither enters the records.
TEST(ReplayProgram, TheSetupScreenWatchesTheBestAndTheLastGame) {
    constexpr int16_t kF5 = 116, kF6 = 117;
    ProgramRun run;
    int32_t gameMs = 0, watchedMs = 0, leftAfterMs = 0, startedAt = 0;
    run.When(clsPlayer::STATE_DEMO, [&run] { run.Press(vk::Z); });
    run.When(clsPlayer::STATE_TITLE, [&run] { run.Press(vk::Enter); });
    run.When(clsPlayer::STATE_SETUP_A, [&run] { run.Press(vk::Enter); });
    run.When(clsPlayer::STATE_GAME_RUN, [&] {
        startedAt = run.host.TimeGetTime();
        run.DropPieces(40);
    });
    run.When(clsPlayer::STATE_TALLY, [&] {
        gameMs = run.host.TimeGetTime() - startedAt;
        run.Press(vk::Enter);
    });
    run.When(clsPlayer::STATE_RESULT, [&run] { run.Press(vk::Enter); });
    // Once the last drop of the game's script has gone by.
    run.When(clsPlayer::STATE_SETUP_A, [&run] { run.Press(kF5, 10000); });
    run.When(clsPlayer::STATE_GAME_RUN, [&] { startedAt = run.host.TimeGetTime(); });
    run.When(clsPlayer::STATE_SETUP_A, [&] {
        watchedMs = run.host.TimeGetTime() - startedAt;
        run.Press(kF6);
    });
    run.When(clsPlayer::STATE_GAME_RUN, [&] {
        startedAt = run.host.TimeGetTime();
        run.Press(vk::V, 1000);
    });
    run.When(clsPlayer::STATE_SETUP_A, [&] {
        leftAfterMs = run.host.TimeGetTime() - startedAt;
        run.CloseNow();
    });
    run.Run();
    ASSERT_TRUE(run.AllStepsDone()) << ::testing::PrintToString(run.Trace);
    // Watched as it was played: as long as the game, give or take the poll.
    EXPECT_NEAR(watchedMs, gameMs, 50);
    EXPECT_LT(leftAfterMs, gameMs / 2);
    const G_Basic::HostScope scope(run.host);
    clsScore records;
    ASSERT_TRUE(records.LoadScore(run.dir.File("score.dat")));
    EXPECT_GT(records.GetScoreA(0, 0), 0);
    EXPECT_EQ(records.GetScoreA(1, 0), 0);
}

// F5 on a table without a game, and F6 without a last game or on one that is no replay, say that
// there is none (with the reason for a file that was there) and stay on the setup screen.
TEST(ReplayProgram, NothingToWatchIsSaid) {
    constexpr int16_t kF5 = 116, kF6 = 117;
    const struct {
        int16_t key;
        const char* lastGame; // nullptr: none
        const char* told;
    } cases[] = {
        {kF5, nullptr, "リプレイがありません"},
        {kF6, nullptr, "リプレイがありません"},
        {kF6, "Nothing but these words, which no replay starts with.",
         "リプレイがありません\r\nfalKRIMのリプレイファイルではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        ProgramRun run([&c](TempFolder& dir) {
            if (!c.lastGame) return;
            std::filesystem::create_directories(dir.File("replays"));
            dir.Write("replays/last.rpl", c.lastGame);
        });
        run.When(clsPlayer::STATE_DEMO, [&run] { run.Press(vk::Z); });
        run.When(clsPlayer::STATE_TITLE, [&run] { run.Press(vk::Enter); });
        run.When(clsPlayer::STATE_SETUP_A, [&] {
            run.Press(c.key);
            run.host.CallAt(run.host.TimeGetTime() + 300, [&run] { run.CloseNow(); });
        });
        run.Run();
        ASSERT_TRUE(run.AllStepsDone()) << ::testing::PrintToString(run.Trace);
        EXPECT_EQ(run.Trace.back(), clsPlayer::STATE_SETUP_A);
        // The last box (the folder has no sound archive, which has a box of its own first).
        ASSERT_FALSE(run.host.Boxes().empty());
        EXPECT_EQ(run.host.Boxes().back().text, c.told);
        EXPECT_EQ(run.host.Boxes().back().caption, "falKRIM");
    }
}

// The demo shows its letters, then the best game kept, then its letters again; a key during the
// replay leads to the title as during the letters.
TEST(ReplayProgram, TheDemoAlternatesWithTheBestGame) {
    ProgramRun first;
    first.When(clsPlayer::STATE_DEMO, [&first] { first.Press(vk::Z); });
    first.When(clsPlayer::STATE_TITLE, [&first] { first.Press(vk::Enter); });
    first.When(clsPlayer::STATE_SETUP_A, [&first] { first.Press(vk::Enter); });
    first.When(clsPlayer::STATE_GAME_RUN, [&first] { first.DropPieces(30); });
    first.When(clsPlayer::STATE_TALLY, [&first] { first.CloseNow(); });
    first.Run();
    ASSERT_TRUE(first.AllStepsDone());

    ProgramRun run([&first](TempFolder& dir) {
        std::filesystem::copy(first.dir.Dir(), dir.Dir(), std::filesystem::copy_options::recursive);
    });
    run.When(clsPlayer::STATE_GAME_RUN, [] {});
    run.When(clsPlayer::STATE_DEMO, [] {});
    run.When(clsPlayer::STATE_GAME_RUN, [&run] { run.Press(vk::V, 500); });
    run.When(clsPlayer::STATE_TITLE, [&run] { run.CloseNow(); });
    run.Run();
    EXPECT_TRUE(run.AllStepsDone()) << ::testing::PrintToString(run.Trace);
}

// A long best game shows in the demo for its first minute only, then the letters come back.
TEST(ReplayProgram, TheDemoShowsTheFirstMinuteOfALongGame) {
    ProgramRun first;
    int32_t startedAt = 0, gameMs = 0;
    first.When(clsPlayer::STATE_DEMO, [&first] { first.Press(vk::Z); });
    first.When(clsPlayer::STATE_TITLE, [&first] { first.Press(vk::Enter); });
    first.When(clsPlayer::STATE_SETUP_A, [&first] { first.Press(vk::Enter); });
    // No key: the pieces fall at level 0's pace until the well is full.
    first.When(clsPlayer::STATE_GAME_RUN, [&] { startedAt = first.host.TimeGetTime(); });
    first.When(clsPlayer::STATE_TALLY, [&] {
        gameMs = first.host.TimeGetTime() - startedAt;
        first.CloseNow();
    });
    first.Run(30 * 60 * 1000);
    ASSERT_TRUE(first.AllStepsDone()) << ::testing::PrintToString(first.Trace);
    ASSERT_GT(gameMs, 90'000);

    ProgramRun run([&first](TempFolder& dir) {
        std::filesystem::copy(first.dir.Dir(), dir.Dir(), std::filesystem::copy_options::recursive);
    });
    int32_t shownMs = 0;
    run.When(clsPlayer::STATE_GAME_RUN, [&] { startedAt = run.host.TimeGetTime(); });
    run.When(clsPlayer::STATE_DEMO, [&] {
        shownMs = run.host.TimeGetTime() - startedAt;
        run.CloseNow();
    });
    run.Run();
    ASSERT_TRUE(run.AllStepsDone()) << ::testing::PrintToString(run.Trace);
    // The replay's start waits a moment before its first pass, and the last pass shown is the
    // first past the minute.
    EXPECT_GE(shownMs, 60'000);
    EXPECT_LT(shownMs, 63'000);
}

// A sound file whose passes lead elsewhere is told apart from its stored result.
TEST_F(ReplayTest, TheCheckTellsAMismatch) {
    const ReplayFile recorded = Record({"A-Style", clsRequire::GAME_TYPE_A, 5, 0, {30, 0}, false, false, 0});
    ReplayFile::Result reached;
    EXPECT_TRUE(ReplayCheck::Matches(recorded, reached));
    EXPECT_EQ(reached, recorded.GetResult());
    ReplayFile wrong(recorded.GetSetup());
    ReplayFile::Cursor cursor(recorded);
    for (ReplayFile::Pass pass; cursor.Next(pass);)
        wrong.AddPass(pass.time, pass.keys);
    ReplayFile::Result claimed = recorded.GetResult();
    claimed.score += 100;
    wrong.SetResult(claimed);
    dir.Write("wrong.rpl", wrong.Encode());
    std::ostringstream out, err;
    EXPECT_EQ(ReplayCheck::Verify(dir.File("wrong.rpl"), out, err), ReplayCheck::MISMATCH);
    EXPECT_EQ(out.str(), ReplayCheck::Summary(recorded.GetSetup(), recorded.GetResult()) + "\n");
    EXPECT_NE(err.str().find("score " + std::to_string(claimed.score)), std::string::npos) << err.str();
}

// Passes that fell in one millisecond are watched at once: a file padded with as many of them as
// its clock allows still plays in about the time the game took.
TEST_F(ReplayTest, PassesThatTakeNoTimeCostNoTimeToWatch) {
    const ReplayFile recorded = Record({"A-Style", clsRequire::GAME_TYPE_A, 5, 0, {30, 0}, false, false, 0});
    std::vector<ReplayFile::Pass> passes;
    ReplayFile::Cursor cursor(recorded);
    for (ReplayFile::Pass pass; cursor.Next(pass);)
        passes.push_back(pass);
    const int32_t span = passes.back().time - recorded.GetSetup().startTime;
    const int32_t padding = span - static_cast<int32_t>(passes.size());
    ASSERT_GT(padding, 5000);
    ReplayFile padded(recorded.GetSetup());
    for (int32_t n = 0; n < padding; ++n)
        padded.AddPass(recorded.GetSetup().startTime, {});
    for (const ReplayFile::Pass& pass : passes)
        padded.AddPass(pass.time, pass.keys);
    padded.SetResult(recorded.GetResult());
    const ReplayFile::Decoded decoded = ReplayFile::Decode(padded.Encode());
    ASSERT_TRUE(decoded.replay);

    const int32_t start = host.TimeGetTime();
    ReplayGame game(*decoded.replay, Field(), *player->BGM(), ReplayGame::Pace::AsPlayed);
    game.Run();
    EXPECT_LT(host.TimeGetTime() - start, span + 3000) << "padded with " << padding;
}

} // namespace
