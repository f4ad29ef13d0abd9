// The play loop's seams: a game replays exactly from what its key source answered, and a battle
// well's rows go to and come from whatever opponent sits across from it.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "DefaultKeyFile.h"
#include "PlayFixture.h"
#include "rules/HeldKeySource.h"
#include "rules/KeySource.h"
#include "rules/Opponent.h"
#include "rules/PlayLoop.h"

namespace {

using KeyRead = std::pair<int32_t, KeySource::Held>;

// Passes every call on to the keyboard's source and keeps each answer with its time.
struct Recorder : KeySource {
    HeldKeySource inner;
    std::vector<KeyRead> reads;
    explicit Recorder(clsKeyCtrl& key) : inner(key, 0) {}
    Held Read(int32_t now) override {
        reads.emplace_back(now, inner.Read(now));
        return reads.back().second;
    }
    void LockAll(bool lock) override { inner.LockAll(lock); }
    void LockDown() override { inner.LockDown(); }
    void LockFall() override { inner.LockFall(); }
    void Reset() override { inner.Reset(); }
};

// Hands the recorded answers back; they were taken with the locks applied, so locks do nothing.
struct Replay : KeySource {
    const std::vector<KeyRead>& reads;
    size_t next = 0;
    explicit Replay(const std::vector<KeyRead>& recorded) : reads(recorded) {}
    Held Read(int32_t now) override {
        if (next >= reads.size()) {
            ADD_FAILURE() << "a read past the recording at " << now;
            return {};
        }
        EXPECT_EQ(reads[next].first, now) << "read " << next;
        return reads[next++].second;
    }
    void LockAll(bool) override {}
    void LockDown() override {}
    void LockFall() override {}
    void Reset() override {}
};

// What one A-Style game of 30 s at level 5 left behind: the well's cells and the score.
struct Outcome {
    std::vector<int32_t> cells;
    int32_t score = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome PlayOut(PlayFixture& f, const std::vector<KeyAt>& script, KeySource& keys) {
    f.Choose(clsRequire::GAME_TYPE_A, 5);
    f.player->Loop().KeysFrom(0, keys);
    f.Script(script);
    f.host.CloseAt(f.S + 30000);
    EXPECT_FALSE(f.Play());
    Outcome out;
    out.score = f.Score().Score();
    const clsMap& map = f.Field().Maps(0);
    for (int32_t row = 1; row <= map.FHeight(); ++row)
        for (int32_t col = 1; col <= map.FWidth(); ++col)
            out.cells.push_back(map.Grid(col, row));
    return out;
}

// Logs the loop's calls and owes the well two rows once.
struct LoggingOpponent : Opponent {
    std::vector<std::string> log;
    int32_t owed = 2;
    void SendRows(int32_t lines) override { log.push_back("send " + std::to_string(lines)); }
    int32_t TakeRows() override {
        log.emplace_back("take");
        return std::exchange(owed, 0);
    }
    bool ReportGoal() override {
        log.emplace_back("goal");
        return true;
    }
    bool ReportTopOut() override {
        log.emplace_back("top-out");
        return true;
    }
};

class PlayLoopTest : public ::testing::Test, public PlayFixture {};

} // namespace

// Held moves, turns and soft drops (repeating at their paces) and hard drops at odd times; the
// second game has no keyboard at all.
TEST(PlayLoop, AGameReplaysExactlyFromWhatItsKeySourceAnswered) {
    constexpr std::array<int16_t, 4> kHeld = {Keys::P1_LEFT, Keys::P1_RIGHT, Keys::P1_LTURN, Keys::P1_DOWN};
    std::vector<KeyAt> script;
    for (int32_t t = 0, n = 0; t < 28000; t += 1777, ++n) {
        const int16_t code = kHeld[static_cast<size_t>(n % 4)];
        script.push_back({t + 13, code, true});
        script.push_back({t + 313 + t % 251, code, false});
        script.push_back({t + 1001, Keys::P1_FALL, true});
        script.push_back({t + 1060, Keys::P1_FALL, false});
    }
    std::vector<KeyRead> recorded;
    Outcome played;
    {
        PlayFixture f;
        f.Start();
        Recorder recorder(*f.key);
        played = PlayOut(f, script, recorder);
        recorded = recorder.reads;
    }
    EXPECT_GT(played.score, 0);
    PlayFixture f;
    f.Start();
    Replay replay(recorded);
    EXPECT_EQ(PlayOut(f, {}, replay), played);
    EXPECT_EQ(replay.next, recorded.size());
}

// The landing's cleared row is sent first; the owed rows then rise below the stack; a top-out is
// reported and the other well wins.
TEST_F(PlayLoopTest, ABattleWellsRowsAndEndGoThroughItsOpponent) {
    Start();
    Choose(clsRequire::GAME_2P, 0);
    LoggingOpponent opponent;
    player->Loop().OpponentOf(0, opponent);
    host.CallAt(S - 100, [&] {
        ReadyToClearOneRow(0);
        Field().Maps(0).Grid(1, 2) = 3;
    });
    host.KeyPressAt(S + 10, Keys::P1_FALL);
    host.CallAt(S + 1500, [&] {
        EXPECT_EQ(opponent.log, (std::vector<std::string>{"send 1", "take"}));
        const clsMap& well = Field().Maps(0);
        EXPECT_EQ(well.Grid(1, 3), 3); // the block of row 2 fell to row 1, then rose by two
        for (int32_t row = 1; row <= 2; ++row)
            for (int32_t col = 1; col <= 10; ++col)
                EXPECT_EQ(well.Grid(col, row),
                          col == well.HoleColumn() ? clsMap::CELL_EMPTY : clsMap::CELL_DARK);
        ReadyToTopOut(0);
    });
    host.KeyPressAt(S + 1510, Keys::P1_FALL);
    host.CallAt(S + 2000, [&] {
        EXPECT_EQ(opponent.log, (std::vector<std::string>{"send 1", "take", "send 0", "take", "top-out"}));
        EXPECT_EQ(player->GameResult(), clsPlayer::RESULT_WIN_2P);
        EXPECT_EQ(Score().WinNum2P(1), 1);
    });
    host.CloseAt(S + 2001);
    EXPECT_FALSE(Play());
}

namespace {

// The keyboard's source, noting the time of every read.
struct ReadLog : HeldKeySource {
    std::vector<int32_t> at;
    explicit ReadLog(clsKeyCtrl& key) : HeldKeySource(key, 0) {}
    Held Read(int32_t now) override {
        at.push_back(now);
        return HeldKeySource::Read(now);
    }
};

std::vector<int32_t> After(int32_t s, std::initializer_list<int32_t> offsets) {
    std::vector<int32_t> times;
    for (int32_t t : offsets)
        times.push_back(s + t);
    return times;
}

} // namespace

// A key pressed at an odd millisecond halfway to the next gravity step acts in that millisecond;
// held, it is read again the first millisecond after its 85, 150 or 48 ms, and not at all while
// it can do nothing (the wall ends the moves; only the passes for the music's keep-alive and for
// gravity look again).
TEST(PlayLoop, KeysActTheMillisecondTheyComeAndHeldKeysRepeatAtTheirPace) {
    struct Case {
        const char* what;
        int16_t key;
        int32_t pieceY, closeAt;
        std::vector<int32_t> reads; // after the start of play
        int32_t sound, sounds, x, y;
    };
    const Case cases[] = {
        {"move",
         Keys::P1_LEFT,
         21,
         2100,
         {1, 1237, 1323, 1409, 1495, 1701, 2001, 2002},
         clsBGM::SOUND_MOVE,
         3,
         1,
         20},
        {"turn",
         Keys::P1_LTURN,
         15,
         2100,
         {1, 1237, 1388, 1539, 1690, 1841, 1992},
         clsBGM::SOUND_TURN,
         6,
         -1,
         -1},
        {"soft drop", Keys::P1_DOWN, 21, 1500, {1, 1237, 1286, 1335, 1384, 1433, 1482}, -1, 0, 4, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayFixture f;
        f.StartWithFlatI(c.pieceY);
        ReadLog log(*f.key);
        f.player->Loop().KeysFrom(0, log);
        f.host.KeyDownAt(f.S + 1237, c.key);
        f.host.CloseAt(f.S + c.closeAt);
        EXPECT_FALSE(f.Play());
        std::vector<int32_t> expected;
        for (int32_t t : c.reads)
            expected.push_back(f.S + t);
        EXPECT_EQ(log.at, expected);
        const std::vector<int32_t> sounds = f.SoundsPlayed();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), c.sound), c.sounds);
        if (c.x >= 0) {
            EXPECT_EQ(f.Piece(0).PieceX, c.x);
            EXPECT_EQ(f.Piece(0).PieceY, c.y);
        }
    }
}

// The frames a player sees: a one-row clear flashes in 40 ms steps from the landing (each drawn in
// the next pass, a millisecond later), and PAUSE
// shows after its first 100 ms tick and then blinks 800 ms on, 800 ms off, nothing drawn between.
TEST_F(PlayLoopTest, TheFlashStepsEvery40MsAndPauseBlinks800On800Off) {
    Start();
    Choose(clsRequire::GAME_TYPE_A, 0);
    host.CallAt(S - 100, [&] { ReadyToClearOneRow(0); });
    host.KeyPressAt(S + 1237, Keys::P1_FALL);
    host.KeyPressAt(S + 3001, Keys::ESC);
    host.CloseAt(S + 6000);
    EXPECT_FALSE(Play());
    std::vector<int32_t> flash;
    for (int32_t step = 0; step < 15; ++step)
        flash.push_back(S + 1279 + 40 * step);
    EXPECT_EQ(TimedHost::Between(host.presents, S + 1238, S + 1840), flash);
    EXPECT_EQ(TimedHost::Between(host.presents, S + 3002, S + 6000), After(S, {3101, 3901, 4701, 5501}));
}

// The loop wakes for the track's keep-alive every 2000 ms (the first call came with the first
// pass), for gravity every 2000 ms and for one look at the keys after each gravity step.
TEST_F(PlayLoopTest, TheLoopWakesForTheMusicEveryTwoSecondsAndForNothingElseDue) {
    MediaFiles::Write(dir.File("a.wav"), MediaFiles::Wav(10));
    dir.Write("falKRIM.ini", std::string(kDefaultKeyFile) + "[BGM]\nTypeA=.\\a.wav\n");
    Start();
    Choose(clsRequire::GAME_TYPE_A, 0);
    ASSERT_EQ(Require().CurMusic(), 1);
    host.CallAt(S + 1700, [&] { host.Media().EndTrack(); });
    host.CallAt(S + 1701, [&] { EXPECT_EQ(host.Media().PlayingPath(), ""); });
    host.CallAt(S + 2001, [&] { EXPECT_EQ(host.Media().PlayingPath(), dir.File("a.wav")); });
    host.CloseAt(S + 6000);
    EXPECT_FALSE(Play());
    EXPECT_EQ(TimedHost::Between(host.wakes, S + 1, S + 6000),
              After(S, {1, 1700, 1701, 2001, 2002, 3701, 4001, 4002, 5701}));
}

// An untouched I piece at level 0 falls its 40 s in a few dozen passes (gravity, a look at the keys
// after each step, the music's keep-alive), and a left key held against the wall all that time
// adds only its own moves.
TEST(PlayLoop, AFallingPieceTakesAFewDozenPasses) {
    struct Case {
        const char* what;
        std::vector<KeyAt> keys;
        size_t most;
    };
    const Case cases[] = {
        {"untouched", {}, 64},
        {"held left against the wall", {{10, Keys::P1_LEFT, true}}, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayFixture f;
        f.StartWithFlatI();
        f.Script(c.keys);
        f.host.CallAt(f.S + 40003, [&] { EXPECT_EQ(f.Piece(0).SeqPos, 2); });
        f.host.CloseAt(f.S + 40003);
        EXPECT_FALSE(f.Play());
        const size_t passes = TimedHost::Between(f.host.wakes, f.S + 1, f.S + 40003).size();
        EXPECT_GE(passes, 20u);
        EXPECT_LE(passes, c.most);
    }
}
