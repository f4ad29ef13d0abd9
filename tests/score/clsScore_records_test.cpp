// The record tables: entering games, unlocks, emblems, mission totals and access to high levels.
#include "score/clsScore.h"

#include <gtest/gtest.h>

namespace {

// Finishes a one-player game at level 0 with exactly these lines (as singles) and points.
void PlayA(clsScore& s, int32_t score, int32_t lines) {
    s.GameInit();
    for (int32_t i = 0; i < lines; ++i)
        s.GameAdd(1, 0);
    // Singles at level 0 are worth 100 each, so the drop makes up the rest. 4500 points with 45
    // lines is 45 singles and no drop; 999 points with 9 lines is 900 plus a drop of 99.
    s.GameAdd(0, score - s.Score());
    ASSERT_EQ(s.Score(), score);
    ASSERT_EQ(s.LineCount(), lines);
}

struct Mission {
    int32_t tetras = 0;
    int32_t singles = 0;
    int32_t drop = 0;
};

// Plays a cleared mission at lv and hz and enters it; returns the rank.
int32_t PlayB(clsScore& s, int32_t lv, int32_t hz, const Mission& m) {
    s.GameInit();
    s.GameSetLv(lv);
    s.GameSetHz(hz);
    for (int32_t i = 0; i < m.tetras; ++i)
        s.GameAdd(4, 0);
    for (int32_t i = 0; i < m.singles; ++i)
        s.GameAdd(1, 0);
    s.GameAdd(0, m.drop);
    return s.EntryScoreB(lv, hz);
}

// Stores the given best score at level lv, hazard hz with a plain 25-single game.
void BestB(clsScore& s, int32_t lv, int32_t hz, int32_t score) {
    s.GameInit();
    s.GameSetLv(lv);
    // The whole score is drop points with no lines cleared, so this hazard's best score is exactly
    // the given value.
    s.GameAdd(0, score);
    s.EntryScoreB(lv, hz);
}

TEST(clsScoreEntryA, RanksEqualScoresAboveAndDropsTheTenth) {
    clsScore s;
    PlayA(s, 0, 0);
    EXPECT_EQ(s.EntryScoreA(clsScore::MODE_NORMAL), 1) << "an empty table takes even 0 points";
    // An equal score ranks above the one already there, so the second 0 also lands at rank 1.
    PlayA(s, 0, 0);
    EXPECT_EQ(s.EntryScoreA(clsScore::MODE_NORMAL), 1);
    for (int32_t i = 1; i <= 9; ++i) {
        PlayA(s, 1000 * i, i);
        EXPECT_EQ(s.EntryScoreA(clsScore::MODE_ULTRA), 1);
    }
    // The ULTRA table is column 3. After nine entries it holds 9000 down to 1000, and its tenth
    // slot is still 0.
    EXPECT_EQ(s.GetScoreA(0, 3), 9000);
    EXPECT_EQ(s.GetLineA(0, 3), 9);
    EXPECT_EQ(s.GetScoreA(8, 3), 1000);
    EXPECT_EQ(s.GetScoreA(9, 3), 0);

    // 4500 falls between 5000 and 4000, so it returns rank 6 (index 5), and everything from 4000
    // down shifts one slot.
    PlayA(s, 4500, 45);
    EXPECT_EQ(s.EntryScoreA(clsScore::MODE_ULTRA), 6);
    EXPECT_EQ(s.GetScoreA(5, 3), 4500);
    EXPECT_EQ(s.GetLineA(5, 3), 45);
    EXPECT_EQ(s.GetScoreA(6, 3), 4000);
    EXPECT_EQ(s.GetLineA(6, 3), 4);
    EXPECT_EQ(s.GetScoreA(9, 3), 1000) << "lines move with their scores, the old tenth is gone";
    EXPECT_EQ(s.GetLineA(9, 3), 1);

    PlayA(s, 999, 9);
    EXPECT_EQ(s.EntryScoreA(clsScore::MODE_ULTRA), 0);
    EXPECT_EQ(s.GetScoreA(9, 3), 1000);
    EXPECT_EQ(s.EntryScoreA(3), 0) << "not a mode bit";
    EXPECT_EQ(s.GetScoreA(0, 0) + s.GetScoreA(0, 1) + s.GetScoreA(0, 2) + s.GetScoreA(0, 4), 0);
}

TEST(clsScoreEntryA, UnlocksByThresholdAndByExactPairs) {
    struct Case {
        int32_t mode;
        int32_t score;
        int32_t lines;
        int32_t unlocked;
    };
    // A score at or above the threshold unlocks the next mode: 100000 in NORMAL, 150000 in WIDE,
    // 250000 in SUPER. The exact pairs 66666/66, 55555/55 and 99999/99 unlock INFINITY, while a
    // neighbour such as 66667/66 does not.
    const Case cases[] = {
        {clsScore::MODE_NORMAL, 99999, 10, 0},
        {clsScore::MODE_NORMAL, 100000, 10, clsScore::MODE_WIDE},
        {clsScore::MODE_WIDE, 149999, 10, 0},
        {clsScore::MODE_WIDE, 150000, 10, clsScore::MODE_SUPER},
        {clsScore::MODE_SUPER, 250000, 10, clsScore::MODE_ULTRA},
        {clsScore::MODE_SUPER, 100000, 10, 0},
        {clsScore::MODE_ULTRA, 9999999, 10, 0},
        {clsScore::MODE_INFINITY, 9999999, 10, 0},
        {clsScore::MODE_NORMAL, 66666, 66, clsScore::MODE_INFINITY},
        {clsScore::MODE_NORMAL, 66667, 66, 0},
        {clsScore::MODE_ULTRA, 55555, 55, clsScore::MODE_INFINITY},
        {clsScore::MODE_WIDE, 99999, 99, clsScore::MODE_INFINITY},
        {clsScore::MODE_WIDE, 44444, 44, 0},
        {clsScore::MODE_NORMAL, 111110, 110, clsScore::MODE_WIDE},
    };
    for (const Case& c : cases) {
        clsScore s;
        PlayA(s, c.score, c.lines);
        EXPECT_EQ(s.EntryScoreA(c.mode), 1);
        EXPECT_EQ(s.GetModeA(), c.unlocked) << c.mode << " " << c.score << " " << c.lines;
    }

    clsScore s;
    for (int i = 0; i < 10; ++i) {
        PlayA(s, 200000, 0);
        s.EntryScoreA(clsScore::MODE_NORMAL);
    }
    ASSERT_EQ(s.GetModeA(), clsScore::MODE_WIDE);
    // Twenty 900000 games in WIDE unlock SUPER and fill all ten WIDE ranks. The 66666/66 game that
    // follows therefore ranks 0 and unlocks nothing.
    for (int32_t mode : {clsScore::MODE_WIDE, clsScore::MODE_WIDE}) {
        for (int i = 0; i < 10; ++i) {
            PlayA(s, 900000, 0);
            s.EntryScoreA(mode);
        }
    }
    PlayA(s, 66666, 66);
    EXPECT_EQ(s.EntryScoreA(clsScore::MODE_WIDE), 0);
    EXPECT_EQ(s.GetModeA(), clsScore::MODE_WIDE | clsScore::MODE_SUPER) << "a game left out unlocks nothing";
}

TEST(clsScoreEntryB, KeepsThreeRanksPerLevelAndHazard) {
    clsScore s;
    EXPECT_EQ(PlayB(s, 4, 2, {.drop = 5000}), 1);
    EXPECT_EQ(PlayB(s, 4, 2, {.drop = 7000}), 1);
    EXPECT_EQ(PlayB(s, 4, 2, {.drop = 6000}), 2);
    // The table keeps three ranks, so 4000, below the third score of 5000, returns 0. Another 5000
    // ties the third, ranks above it as 3, and the values stay 7000, 6000, 5000.
    EXPECT_EQ(PlayB(s, 4, 2, {.drop = 4000}), 0);
    EXPECT_EQ(PlayB(s, 4, 2, {.drop = 5000}), 3);
    EXPECT_EQ(s.GetScoreB(0, 4, 2), 7000);
    EXPECT_EQ(s.GetScoreB(1, 4, 2), 6000);
    EXPECT_EQ(s.GetScoreB(2, 4, 2), 5000);
    EXPECT_EQ(s.GetScoreB(0, 2, 4), 0) << "level and hazard are not swapped";
    EXPECT_EQ(s.GetScoreB(0, 4, 3), 0);
}

TEST(clsScoreEntryB, EarnsEmblemsForFeats) {
    struct Case {
        Mission game;
        int32_t hazard;
        int32_t emblems;
    };
    // Exactly 7 tetras earn TETRA, exactly 25 singles earn STEP, a drop of 1000 or more earns
    // DROP, and hazard 5 earns MAXHZ. 6 or 8 tetras, 24 singles or a drop of 999 earn nothing.
    const Case cases[] = {
        {{.tetras = 7}, 0, clsScore::EMB_TETRA},
        {{.tetras = 6, .singles = 1}, 0, 0},
        {{.tetras = 8}, 0, 0},
        {{.singles = 25}, 0, clsScore::EMB_STEP},
        {{.singles = 24}, 0, 0},
        {{.singles = 25, .drop = 999}, 1, clsScore::EMB_STEP},
        {{.singles = 25, .drop = 1000}, 1, clsScore::EMB_STEP | clsScore::EMB_DROP},
        {{.tetras = 7, .drop = 1000}, 5, clsScore::EMB_TETRA | clsScore::EMB_DROP | clsScore::EMB_MAXHZ},
    };
    for (const Case& c : cases) {
        clsScore s;
        PlayB(s, 9, c.hazard, c.game);
        EXPECT_EQ(s.GetEmblemB(9), c.emblems) << c.game.tetras << " " << c.game.singles << " " << c.game.drop;
    }

    clsScore s;
    // Each 100-tetra game at level 2 scores 100 × 3600 = 360000, and 360000 / 300 = 1200 passes
    // the 400 total on its own. The table is then full of 360000, so the 7-tetra game returns 0.
    for (int i = 0; i < 3; ++i)
        PlayB(s, 2, 0, {.tetras = 100});
    ASSERT_EQ(s.GetEmblemB(2), clsScore::EMB_400);
    EXPECT_EQ(PlayB(s, 2, 0, {.tetras = 7}), 0);
    EXPECT_EQ(s.GetEmblemB(2), clsScore::EMB_400 | clsScore::EMB_TETRA) << "a game left out still earns";
    PlayB(s, 2, 0, {.singles = 25});
    EXPECT_EQ(s.GetEmblemB(2), clsScore::EMB_400 | clsScore::EMB_TETRA | clsScore::EMB_STEP)
        << "bits stay set";
}

TEST(clsScoreEntryB, TotalEmblemIsTheHighestReached) {
    // Five hazards at 5000 points, then the entry that decides the total emblem.
    struct Case {
        int32_t level;
        int32_t last;
        int32_t total;
        int32_t emblem;
    };
    // The total is the six hazards' best scores summed and divided by 100 × (level + 1), rounded
    // down. So 30000 / 100 = 300 at level 0 but 30000 / 200 = 150 at level 1, and 799999 / 2000 =
    // 399 at level 19. Only the highest emblem reached is kept.
    const Case cases[] = {
        {0, 5000, 300, clsScore::EMB_300},
        {1, 5000, 150, 0},
        {0, 4999, 299, 0},
        {0, 10000, 350, clsScore::EMB_350},
        {0, 15000, 400, clsScore::EMB_400},
        {19, 775000, 400, clsScore::EMB_400},
        {19, 774999, 399, clsScore::EMB_350},
    };
    constexpr int32_t kTotals = clsScore::EMB_300 | clsScore::EMB_350 | clsScore::EMB_400;
    for (const Case& c : cases) {
        clsScore s;
        for (int32_t hz = 0; hz < 5; ++hz)
            BestB(s, c.level, hz, 5000);
        ASSERT_EQ(s.GetEmblemB(c.level) & kTotals, 0);
        BestB(s, c.level, 5, c.last);
        EXPECT_EQ(s.GetTotalB(c.level), c.total);
        EXPECT_EQ(s.GetEmblemB(c.level) & kTotals, c.emblem) << c.level << " " << c.last;
    }
}

TEST(clsScoreHighLevels, NeedTwentyEmblemsWithThreeOnLevelNine) {
    auto earnAll = [](clsScore& s, int32_t lv) {
        // At hazard 5 the score is 8400 × (lv + 1) from the tetras plus a drop of 40000 × (lv +
        // 1). That gives a total of 484, so the game earns TETRA, DROP, MAXHZ and EMB_400; the 25
        // singles add STEP, making five emblems per level.
        PlayB(s, lv, 5, {.tetras = 7, .drop = 400 * 100 * (lv + 1)}); // tetra, drop, hazard, total
        PlayB(s, lv, 0, {.singles = 25});                             // step
    };
    clsScore s;
    for (int32_t lv : {0, 1, 2, 3})
        earnAll(s, lv);
    EXPECT_EQ(s.GetEmblemB(3), 0x7F & ~(clsScore::EMB_300 | clsScore::EMB_350));
    // Level 9 earns only STEP and DROP, since 26000 / 1000 = 26 reaches no total. The hazard-5
    // single then adds MAXHZ as its third emblem.
    PlayB(s, 9, 0, {.singles = 25, .drop = 1000});
    EXPECT_FALSE(s.GetHighLevelB()) << "22 emblems, but two on level 9";
    PlayB(s, 9, 5, {.singles = 1});
    EXPECT_TRUE(s.GetHighLevelB());

    clsScore few;
    for (int32_t lv : {0, 1, 2, 9})
        earnAll(few, lv);
    PlayB(few, 10, 5, {.tetras = 7}); // levels above 9 do not count
    EXPECT_TRUE(few.GetHighLevelB());
    clsScore nineteen;
    for (int32_t lv : {0, 1, 2})
        earnAll(nineteen, lv);
    // 85000 / 1000 = 85 gives no total, so level 9 has four emblems and the count stays at 19.
    PlayB(nineteen, 9, 5, {.tetras = 7, .drop = 1000});
    EXPECT_FALSE(nineteen.GetHighLevelB());
}

TEST(clsScoreReset, EmptiesEveryTableButNotTheGame) {
    clsScore s;
    PlayA(s, 100000, 66);
    s.EntryScoreA(clsScore::MODE_NORMAL);
    PlayB(s, 9, 5, {.tetras = 7, .drop = 400000});
    // ResetScore clears the unlocked modes, every table and every emblem. The last mission's
    // counters, including its 7 tetras, are kept.
    s.ResetScore();
    EXPECT_EQ(s.GetModeA(), 0);
    EXPECT_FALSE(s.GetHighLevelB());
    for (int32_t rank = 0; rank < 10; ++rank)
        for (int32_t col = 0; col < 5; ++col)
            EXPECT_EQ(s.GetScoreA(rank, col) | s.GetLineA(rank, col), 0);
    for (int32_t lv = 0; lv < 20; ++lv) {
        EXPECT_EQ(s.GetEmblemB(lv) | s.GetTotalB(lv), 0);
        for (int32_t hz = 0; hz < 6; ++hz)
            for (int32_t rank = 0; rank < 3; ++rank)
                EXPECT_EQ(s.GetScoreB(rank, lv, hz), 0);
    }
    EXPECT_EQ(s.CountTetra(), 7) << "the running game's counters stay";
}

} // namespace
