// The computer as a battle's second player: its keys at the loop's paces and under its locks, a
// battle against it that replays to the same end, and where a player chooses it.
#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "PlayFixture.h"
#include "ProgramRun.h"
#include "flow/ReplayCheck.h"
#include "rules/ComputerKeys.h"
#include "rules/KeySource.h"
#include "score/ReplayShelf.h"
#include "settings/IniFiler.h"

namespace {

// Stands between the loop and a computer player and checks every read against what the loop
// allows: no key while a lock stands, and from one read to the next at most the one move or turn
// the keys of the first asked for, no sooner than that key's pace.
struct Watcher : KeySource {
    ComputerKeys& inner;
    const clsField& field;
    int32_t pIdx;
    bool lockAll = false, lockDown = false, lockFall = false;
    int32_t lastRead = INT32_MIN;
    Held last;
    PlayerField before;
    int32_t reads = 0, moves = 0, turns = 0, moveKeys = 0, turnKeys = 0;

    Watcher(ComputerKeys& keys, const clsField& f, int32_t p) : inner(keys), field(f), pIdx(p) {}

    Held Read(int32_t now) override {
        const PlayerField& piece = field.Players(pIdx);
        if (reads > 0 && piece.SeqPos == before.SeqPos) Compare(piece, now);
        const Held held = inner.Read(now);
        const bool any = held.Left || held.Right || held.LTurn || held.RTurn || held.Down || held.Fall;
        EXPECT_FALSE(lockAll && any) << "a key while all are locked, at " << now;
        EXPECT_FALSE(lockDown && held.Down) << "the down key while locked, at " << now;
        EXPECT_FALSE(lockFall && held.Fall) << "the drop key while locked, at " << now;
        lockDown = lockDown && held.Down;
        lockFall = lockFall && held.Fall;
        EXPECT_LE(int(held.Left) + held.Right + held.LTurn + held.RTurn + held.Down + held.Fall, 1);
        moveKeys += held.Left || held.Right;
        turnKeys += held.LTurn || held.RTurn;
        ++reads;
        last = held;
        lastRead = now;
        before = piece;
        return held;
    }
    // What the last read's keys did by now: gravity only lowers the piece.
    void Compare(const PlayerField& piece, int32_t now) {
        const int32_t dx = piece.PieceX - before.PieceX;
        const bool turned = piece.PieceTurn != before.PieceTurn;
        EXPECT_LE(std::abs(dx), 1);
        if (dx != 0) {
            EXPECT_EQ(dx, last.Right ? 1 : -1);
            EXPECT_TRUE(last.Left || last.Right);
            EXPECT_GE(now - lastRead, turned ? 151 : 86) << "a read before the move's pace ran out";
            ++moves;
        }
        if (turned) {
            EXPECT_TRUE(last.LTurn || last.RTurn);
            EXPECT_EQ(piece.PieceTurn, (before.PieceTurn + (last.LTurn ? 1 : 3)) % 4);
            EXPECT_GE(now - lastRead, 151) << "a read before the turn's pace ran out";
            ++turns;
        }
        if (last.Down && piece.PieceY < before.PieceY) {
            EXPECT_GE(now - lastRead, 49);
        }
    }
    int32_t NextChange(int32_t now) override { return inner.NextChange(now); }
    void LockAll(bool lock) override {
        lockAll = lock;
        inner.LockAll(lock);
    }
    void LockDown() override {
        lockDown = true;
        inner.LockDown();
    }
    void LockFall() override {
        lockFall = true;
        inner.LockFall();
    }
    void Reset() override {
        lockAll = lockDown = lockFall = false;
        inner.Reset();
    }
};

// Two computer players battle at level 3 to 50 lines, strength 9 against strength 1, each watched;
// the goal leaves the weaker side's keys long enough to be watched at length.
TEST(ComputerKeys, KeysKeepThePacesAndLocksAndTheStrongerWins) {
    PlayFixture f;
    f.Start();
    f.Choose(clsRequire::GAME_2P, 3);
    ASSERT_EQ(f.Require().CurLine(), 1);
    ComputerKeys strong(f.Field(), f.Score(), 0, 9, 7), weak(f.Field(), f.Score(), 1, 1, 8);
    Watcher first(strong, f.Field(), 0), second(weak, f.Field(), 1);
    f.player->Loop().KeysFrom(0, first);
    f.player->Loop().KeysFrom(1, second);
    f.host.CloseAt(f.S + 20 * 60 * 1000);
    G_Basic::SetScreenState(clsPlayer::STATE_GAME_START);
    f.player->Loop().Run(GameSetup{.GameType = clsRequire::GAME_2P, .Level = {3, 3}, .Line = 1});
    EXPECT_EQ(f.player->Loop().GameResult(), PlayLoop::RESULT_WIN_1P);
    EXPECT_GE(f.Score().LineCls2P(0), 50);
    for (const Watcher* w : {&first, &second}) {
        EXPECT_GT(w->moves, 20);
        EXPECT_GT(w->turns, 10);
        // Every move or turn key held at a read moved the piece, and nothing else did.
        EXPECT_LE(w->moves, w->moveKeys);
        EXPECT_LE(w->turns, w->turnKeys);
    }
}

std::string SettingsText(const TempFolder& dir) {
    std::ifstream in(IniFiler::SettingsPath(dir.Path()));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opened with the computer at strength 9, Enter starts the battle at the default goal; player 1
// touches nothing, the computer wins, and the game's replay reaches the same end.
TEST(ComputerKeysProgram, ABattleAgainstTheComputerIsWonByItAndReplaysToTheSameEnd) {
    ProgramRun run;
    run.When(clsPlayer::STATE_SETUP_2P, [&run] { run.Press(vk::Enter); });
    run.When(clsPlayer::STATE_GAME_RUN, [] {});
    run.When(clsPlayer::STATE_RESULT, [&run] { run.CloseNow(); });
    run.RunFrom([](ModuleMain& m) { return m.VersusComputer(9); });
    ASSERT_TRUE(run.AllStepsDone()) << ::testing::PrintToString(run.Trace);
    const G_Basic::HostScope scope(run.host);
    ReplayFile::Decoded last = ReplayShelf(run.dir.File("score.dat")).Last();
    ASSERT_TRUE(last.replay);
    EXPECT_EQ(last.replay->GetResult().outcome, PlayLoop::RESULT_WIN_2P);
    // Its rows may push the idle player over the top before it has its 50 lines.
    EXPECT_GE(last.replay->GetResult().lines[1], 40);
    ReplayFile::Result reached;
    EXPECT_TRUE(ReplayCheck::Matches(*last.replay, reached));
    EXPECT_EQ(reached, last.replay->GetResult());
    // The command line's choice is this run's, not the settings file's.
    EXPECT_EQ(SettingsText(run.dir).find("[2P]"), std::string::npos);
}

// The first player's keys reach the opponent section after the music and choose the computer;
// the choice is kept in the settings file and read at the next start, a strength out of range
// there as the default.
TEST(ComputerKeysProgram, TheOpponentIsChosenByThe1PKeysAndKept) {
    ProgramRun run;
    run.When(clsPlayer::STATE_DEMO, [&run] { run.Press(vk::Z); });
    run.When(clsPlayer::STATE_TITLE, [&run] {
        run.Press(vk::B);
        run.Press(vk::B, 100);
        run.Press(vk::Enter, 200);
    });
    run.When(clsPlayer::STATE_SETUP_2P, [&run] {
        for (int i = 0; i < 4; ++i)
            run.Press(vk::Z, 100 * i);
        run.Press(vk::N, 500);
        run.Press(vk::N, 600);
        run.Press(vk::V, 700);
        run.host.CallAt(run.host.TimeGetTime() + 1000, [&run] {
            EXPECT_EQ(run.Player().Require()->CurComputer(), 1);
            run.CloseNow();
        });
    });
    run.Run();
    ASSERT_TRUE(run.AllStepsDone()) << ::testing::PrintToString(run.Trace);
    const std::string text = SettingsText(run.dir);
    EXPECT_NE(text.find("[2P]"), std::string::npos);
    EXPECT_NE(text.find("Opponent=1"), std::string::npos);
    EXPECT_NE(text.find("Strength=1"), std::string::npos);

    struct Case {
        const char* section;
        int32_t computer;
    };
    for (const Case c :
         {Case{"[2P]\nOpponent=1\nStrength=7\n", 7}, Case{"[2P]\nOpponent=1\nStrength=9\n", 9},
          Case{"[2P]\nOpponent=1\nStrength=10\n", 5}, Case{"[2P]\nOpponent=1\nStrength=0\n", 5},
          Case{"[2P]\nOpponent=1\nStrength=12\n", 5}, Case{"[2P]\nOpponent=1\nStrength=x\n", 5},
          Case{"[2P]\nOpponent=0\nStrength=7\n", 0}}) {
        ProgramRun next([&c](TempFolder& dir) { dir.Write("falKRIM.ini", c.section); });
        int32_t computer = -1;
        next.When(clsPlayer::STATE_DEMO, [&next, &computer] {
            computer = next.Player().Require()->CurComputer();
            next.CloseNow();
        });
        next.Run();
        EXPECT_EQ(computer, c.computer) << c.section;
    }
}

} // namespace
