// The result tallies: rows revealed step by step, prices, the count-up of the drop points, and
// snapshots of every step.
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"

namespace {

using namespace screen;

class ResultPaintTest : public ScreenFixture {
  protected:
    // A game at level 0: 3 singles, 2 doubles, a triple, 4 tetras and 37 drop points.
    void PlayTally(int32_t drops) {
        score.GameInit();
        for (int32_t lines : {1, 1, 1, 2, 2, 3, 4, 4, 4, 4})
            score.GameAdd(lines, 0);
        score.GameAdd(0, drops);
    }
    bool Empty(int x, int y, int w, int h) const { return Count(back, x, y, w, h, kDark) == w * h; }
};

struct Row {
    const char* label;
    int y;
    const char* price;
    const char* count;
};
const Row kRows[] = {
    {"Single", 125, "  100", "   3"}, {"Double", 165, "  300", "   2"}, {"Triple", 205, "  600", "   1"},
    {"Tetra", 245, " 1200", "   4"},  {"Drops", 285, nullptr, nullptr}, {"TOTAL", 325, nullptr, nullptr},
};

// Step 0 shows the box and the labels only; each step adds one row, the B-Style rows with the
// price of their clear in front.
TEST_F(ResultPaintTest, EachStepRevealsOneMoreRow) {
    PlayTally(37);
    ASSERT_EQ(score.Score(), 6337);
    sp.WallIndex(3);
    for (bool withPrices : {false, true})
        for (int32_t cnt = 0; cnt <= 6; ++cnt) {
            SCOPED_TRACE(testing::Message() << (withPrices ? "B" : "A") << " step " << cnt);
            if (withPrices)
                EXPECT_FALSE(field.PaintScoreB(cnt, 37));
            else
                field.PaintScoreA(cnt);
            EXPECT_TRUE(SameOutside(back, Wall(3), 139, 99, 362, 282));
            EXPECT_TRUE(SameOutside(host.Screen(), back, 0, 0, 0, 0));
            for (int n = 0; n < 6; ++n) {
                const Row& r = kRows[n];
                EXPECT_TRUE(ShowsText(170, r.y, r.label, 20, kGrey, kDark)) << r.label;
                if (n >= 4) continue;
                if (cnt > n) {
                    EXPECT_TRUE(ShowsText(380, r.y, "×", 20, kGrey, kDark)) << r.label;
                    EXPECT_TRUE(ShowsText(410, r.y, r.count, 20, kYellow, kDark)) << r.label;
                    if (withPrices)
                        EXPECT_TRUE(ShowsText(300, r.y, r.price, 20, kWhite, kDark)) << r.label;
                    else
                        EXPECT_TRUE(Empty(300, r.y, 80, 27)) << r.label;
                } else {
                    EXPECT_TRUE(Empty(300, r.y, 199, 27)) << r.label;
                }
            }
            if (cnt >= 5)
                EXPECT_TRUE(ShowsText(380, 285, "    37", 20, kYellow, kDark));
            else
                EXPECT_TRUE(Empty(300, 285, 199, 27));
            if (cnt >= 6)
                EXPECT_TRUE(ShowsText(335, 320, "    6337", 24, kYellow, kDark));
            else
                EXPECT_TRUE(Empty(300, 320, 199, 59));
            Snapshot(std::string("result_") + (withPrices ? "b" : "a") + "_step" + std::to_string(cnt));
        }
}

// The drop points count up at step 5 until dropCnt passes the game's; then the game's value
// stays and the flag is raised.
TEST_F(ResultPaintTest, TheCountUpFlagRisesWhenDropCntPassesTheDropPoints) {
    struct Case {
        int32_t drops, cnt, dropCnt;
        bool flag;
        const char* shown; // nullptr: the drops row is still empty
    };
    const Case cases[] = {
        {0, 5, 0, false, "     0"},   {0, 5, 1, true, "     0"},    {37, 5, 0, false, "     0"},
        {37, 5, 36, false, "    36"}, {37, 5, 37, false, "    37"}, {37, 5, 38, true, "    37"},
        {37, 5, 500, true, "    37"}, {37, 4, 99, false, nullptr},  {37, 6, 99, false, "    37"},
        {37, 6, 0, false, "    37"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drops << " " << c.cnt << " " << c.dropCnt);
        PlayTally(c.drops);
        EXPECT_EQ(field.PaintScoreB(c.cnt, c.dropCnt), c.flag);
        if (c.shown)
            EXPECT_TRUE(ShowsText(380, 285, c.shown, 20, kYellow, kDark));
        else
            EXPECT_TRUE(Empty(300, 285, 199, 27));
    }
}

} // namespace
