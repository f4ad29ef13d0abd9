// The scorer during a game: prices, counters with their limits, and the battle arithmetic.
#include "score/clsScore.h"

#include <gtest/gtest.h>

namespace {

// Each expected price is the level-0 row times the level plus one. A single at level 9 is 100 × 10
// = 1000, and a tetra at level 20 is 1200 × 21 = 25200. Rows 0 and 5 and row -1 cost nothing.
TEST(clsScorePrice, FollowsTheLevelTable) {
    struct Case {
        int32_t level;
        std::array<int32_t, 6> price; // rows 0 to 5
    };
    const Case cases[] = {
        {0, {0, 100, 300, 600, 1200, 0}},
        {9, {0, 1000, 3000, 6000, 12000, 0}},
        {20, {0, 2100, 6300, 12600, 25200, 0}},
    };
    for (const Case& c : cases) {
        clsScore s;
        s.GameSetLv(c.level);
        for (int32_t rows = 0; rows <= 5; ++rows)
            EXPECT_EQ(s.Price(rows), c.price[rows]) << c.level << " " << rows;
        EXPECT_EQ(s.Price(-1), 0);
    }
}

TEST(clsScoreGameAdd, CountsClearsLinesAndDrops) {
    clsScore s;
    // At level 0 a tetra is worth 1200 and a single 100, so these two clears give 1300 points and
    // 5 lines.
    s.GameAdd(4, 0);
    s.GameAdd(1, 0);
    EXPECT_EQ(s.Score(), 1300);
    EXPECT_EQ(s.LineCount(), 5);
    EXPECT_EQ(s.CountTetra(), 1);
    EXPECT_EQ(s.CountSingle(), 1);
    s.GameAdd(2, 0);
    s.GameAdd(3, 0);
    EXPECT_EQ(s.CountDouble(), 1);
    EXPECT_EQ(s.CountTriple(), 1);
    EXPECT_EQ(s.LineCount(), 10);
    EXPECT_EQ(s.Score(), 1300 + 300 + 600);

    // Drop points go straight into the score and the drop counter. A call with 0 rows counts no
    // clear and adds no lines.
    s.GameAdd(0, 12);
    EXPECT_EQ(s.Score(), 2200 + 12);
    EXPECT_EQ(s.CountDrop(), 12);
    EXPECT_EQ(s.LineCount(), 10);
    EXPECT_EQ(s.CountSingle() + s.CountDouble() + s.CountTriple() + s.CountTetra(), 4);
}

TEST(clsScoreGameAdd, ClampsAtTheLimits) {
    clsScore s;
    s.GameAdd(0, 99999990);
    EXPECT_EQ(s.CountDrop(), 999999);
    EXPECT_EQ(s.Score(), 99999990);
    s.GameAdd(4, 0);
    EXPECT_EQ(s.Score(), 99999999);
    // The score stops at 99999999 and drops stop at 999999. Lines stop at 9999 while the tetra
    // counter keeps going: 2601 tetras would otherwise be 10404 lines.
    s.GameAdd(0, 2'000'000'000); // far past every limit, no overflow on the way
    EXPECT_EQ(s.Score(), 99999999);
    EXPECT_EQ(s.CountDrop(), 999999);
    for (int i = 0; i < 2600; ++i)
        s.GameAdd(4, 0);
    EXPECT_EQ(s.LineCount(), 9999);
    EXPECT_EQ(s.CountTetra(), 2601);
}

TEST(clsScoreGameInit, ClearsTheGameButKeepsTheWins) {
    clsScore s;
    s.GameSetLv(7);
    s.GameSetHz(3);
    s.GameAdd(4, 50);
    s.GameSet2P(0, 4, 2);
    s.GameSet2P(1, 9, 5);
    s.Game2p(0, 4);
    s.Game2p(1, 3);
    s.Game2pWinner(1);
    s.Game2pWinner(1);
    // Index 0 reads the one-player game and index p + 1 reads battle player p. ScoreLV(2) is
    // player 1's level 9, and ScoreHazard(1) is player 0's hazard 2.
    EXPECT_EQ(s.ScoreLV(0), 7);
    EXPECT_EQ(s.ScoreHazard(0), 3);
    EXPECT_EQ(s.ScoreLV(2), 9);
    EXPECT_EQ(s.ScoreHazard(1), 2);

    // GameInit zeroes the level, hazard, counters and battle rows, but player 1's two wins survive
    // it.
    s.GameInit();
    for (int32_t i : {0, 1, 2}) {
        EXPECT_EQ(s.ScoreLV(i), 0);
        EXPECT_EQ(s.ScoreHazard(i), 0);
    }
    EXPECT_EQ(s.Score() + s.LineCount() + s.CountTetra() + s.CountDrop(), 0);
    for (int32_t p : {0, 1}) {
        EXPECT_EQ(s.LineCls2P(p), 0);
        EXPECT_EQ(s.LineUps2P(p), 0);
    }
    EXPECT_EQ(s.WinNum2P(0), 0);
    EXPECT_EQ(s.WinNum2P(1), 2);
}

TEST(clsScoreIndices, OutsideTheirRangeReadZeroAndChangeNothing) {
    clsScore s;
    s.GameSet2P(0, 5, 1);
    s.GameSet2P(1, 6, 2);
    for (int32_t pIdx2 : {3, -1, 100}) {
        EXPECT_EQ(s.ScoreLV(pIdx2), 0);
        EXPECT_EQ(s.ScoreHazard(pIdx2), 0);
    }
    s.Game2p(2, 4);
    s.Game2pWinner(-1);
    EXPECT_EQ(s.LineUps2P(0) + s.LineUps2P(1) + s.WinNum2P(0) + s.WinNum2P(1), 0);
    EXPECT_EQ(s.WinNum2P(5), 0);
}

TEST(clsScoreBattle, SendsRowsToTheOpponentUpToTwenty) {
    struct Case {
        int32_t cleared;
        int32_t sent;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 4}}) {
        for (int32_t pIdx : {0, 1}) {
            clsScore s;
            s.Game2p(pIdx, c.cleared);
            EXPECT_EQ(s.LineCls2P(pIdx), c.cleared);
            EXPECT_EQ(s.LineUps2P(1 - pIdx), c.sent) << c.cleared;
            EXPECT_EQ(s.LineUps2P(pIdx), 0) << "a sender's own rows never grow";
            EXPECT_EQ(s.LineCls2P(1 - pIdx), 0);
        }
    }

    clsScore s;
    for (int i = 0; i < 4; ++i)
        s.Game2p(0, 4); // 16 rows waiting
    // Four tetras queue 16 rows, and a triple adds 2 for 18. The next tetra would make 22 but
    // stops at 20.
    s.Game2p(0, 3);
    EXPECT_EQ(s.LineUps2P(1), 18);
    s.Game2p(0, 4);
    EXPECT_EQ(s.LineUps2P(1), 20);
    s.Game2p(1, 4); // sent rows do not cancel the sender's own
    EXPECT_EQ(s.LineUps2P(1), 20);
    EXPECT_EQ(s.LineUps2P(0), 4);
    // Setting player 1's rows to 12345 leaves 0 there and 4 for player 0. Cleared lines keep the
    // uncapped sum 4 × 4 + 3 + 4 = 23.
    s.LineUps2P(1, 12345);
    EXPECT_EQ(s.LineUps2P(1), 0);
    EXPECT_EQ(s.LineUps2P(0), 4);
    EXPECT_EQ(s.LineCls2P(0), 23);
}

} // namespace
