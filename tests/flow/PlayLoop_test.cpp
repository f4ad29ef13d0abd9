// The play loop's seams: a game replays exactly from what its key source answered, and a battle
// well's rows go to and come from whatever opponent sits across from it.
#include <array>
#include <string>
#include <utility>
#include <vector>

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
    Outcome out{.score = f.Score().Score()};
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
