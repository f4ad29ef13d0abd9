// Painting a well: cells in place, the clearing flash and wipe, walls never drawn, piece previews.
#include "rules/clsMap.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>

#include "PainterFixture.h"

namespace {

constexpr Color kDark{28, 28, 28};

class MapPaintTest : public PainterFixture {
  protected:
    MapPaintTest() {
        map.ClassSP(&sp);
        map.EraseMap(x0, y0, 10, 6);
    }
    // True when the cell at (column, row) of the grid shows texture id, false when it shows the
    // well's dark fill; anything else fails the test.
    bool Shows(int32_t column, int32_t row, int32_t id) const {
        const clsSP::Rect r = clsSP::TextureRect(id);
        const int x = x0 + (column - 1) * 16, y = y0 + (map.FHeight() - row) * 16;
        int texture = 0, dark = 0;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) {
                texture += back.GetPixel(x + i, y + j) == sheet.GetPixel(r.x + i, r.y + j);
                dark += back.GetPixel(x + i, y + j) == kDark;
            }
        EXPECT_TRUE(texture == 256 || dark == 256) << column << "," << row;
        return texture == 256;
    }
    void Paint(int32_t step) {
        sp.PaintBoxArea(clsSP::BOXTYPE_DISABLE, x0, y0, map.FWidth() * 16, map.FHeight() * 16);
        map.PaintMap(step);
    }

    const int x0 = 100, y0 = 50;
    clsMap map;
};

// Row 1 full and marked for clearing, row 2 full and staying, the rest empty.
TEST_F(MapPaintTest, AMarkedRowBlinksThenVanishesFromTheMiddle) {
    for (int32_t c = 1; c <= 10; ++c) {
        map.Grid(c, 1) = 5 + clsMap::CELL_MARK;
        map.Grid(c, 2) = 2;
    }
    struct Case {
        int32_t step;
        std::set<int32_t> shown;
    };
    const std::set<int32_t> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Case cases[] = {
        {0, all},
        {3, {}},
        {4, all},
        {9, {}},
        {10, all},
        {11, {1, 2, 3, 4, 7, 8, 9, 10}},
        {12, {1, 2, 3, 8, 9, 10}},
        {14, {1, 10}},
        {15, {}},
        {20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Paint(c.step);
        for (int32_t col = 1; col <= 10; ++col) {
            EXPECT_EQ(Shows(col, 1, 5), c.shown.count(col) == 1) << col; // the mark keeps the colour
            EXPECT_TRUE(Shows(col, 2, 2));
            EXPECT_FALSE(Shows(col, 3, 1));
        }
    }
}

// Rows count upward from the bottom, so row FHeight is at the top; walls and the floor are
// never drawn, nor anything above the well's height.
TEST_F(MapPaintTest, CellsStandInTheirPlacesAndWallsAreNotDrawn) {
    map.Grid(1, 1) = 1;
    map.Grid(10, 6) = 8;
    map.Grid(3, 7) = 4;
    const Surface before = Copy(back);
    Paint(0);
    EXPECT_TRUE(Shows(1, 1, 1));
    EXPECT_TRUE(Shows(10, 6, 8));
    EXPECT_EQ(back.GetPixel(x0, y0 + 5 * 16), sheet.GetPixel(0, 0));
    EXPECT_TRUE(SameOutside(back, before, x0 - 1, y0 - 1, 162, 98));
}

// Painted over its last picture, the well draws exactly the cells that now show otherwise, an
// emptied one back to the dark fill, and ends up as a paint from scratch would leave it: through
// blocks coming and going and a marked row's whole flash and wipe.
TEST_F(MapPaintTest, PaintingTheChangesDrawsOnlyChangedCellsAndLeavesAWholePaintsPicture) {
    const auto drawn = [&] {
        int area = 0;
        for (const ChangedArea::Rect& r : back.Changes())
            area += r.w * r.h;
        back.ChangesShown();
        return area;
    };
    Paint(0);
    back.ChangesShown();
    map.PaintMapChanges(0);
    EXPECT_EQ(drawn(), 0);
    map.Grid(3, 4) = 6;
    map.PaintMapChanges(0);
    ASSERT_EQ(back.Changes().size(), 1u);
    EXPECT_EQ(back.Changes()[0].x, x0 + 2 * 16);
    EXPECT_EQ(back.Changes()[0].y, y0 + 2 * 16);
    EXPECT_EQ(drawn(), 256);
    EXPECT_TRUE(Shows(3, 4, 6));
    map.Grid(3, 4) = clsMap::CELL_EMPTY;
    map.PaintMapChanges(0);
    EXPECT_EQ(drawn(), 256);
    EXPECT_FALSE(Shows(3, 4, 6));

    std::mt19937 random(21);
    for (int32_t step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        for (int k = 0; k < 3; ++k)
            map.Grid(1 + static_cast<int32_t>(random() % 10), 1 + static_cast<int32_t>(random() % 6)) =
                static_cast<int32_t>(random() % 9);
        if (step == 12)
            for (int32_t c = 1; c <= 10; ++c)
                map.Grid(c, 2) = 1 + c % 7 + clsMap::CELL_MARK;
        const int32_t flash = step >= 12 ? step - 12 : 0;
        map.PaintMapChanges(flash);
        const Surface changed = Copy(back);
        Paint(flash);
        EXPECT_TRUE(SameOutside(changed, back, 0, 0, 0, 0));
    }
}

TEST_F(MapPaintTest, PaintBlockDrawsThePieceInItsColour) {
    for (int32_t type = 0; type < 7; ++type)
        for (int32_t turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE(type * 10 + turn);
            back.FillRect(0, 0, 640, 480, kDark);
            map.PaintBlock(300, 200, type, turn);
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t c = 0; c < 4; ++c) {
                    const Color want =
                        map.Shapes(type, turn, r, c) == 1
                            ? sheet.GetPixel(clsSP::TextureRect(type + 1).x, clsSP::TextureRect(type + 1).y)
                            : kDark;
                    EXPECT_EQ(back.GetPixel(300 + c * 16, 200 + r * 16), want);
                }
        }
    EXPECT_THROW(map.PaintBlock(0, 0, 7, 0), std::out_of_range);
    EXPECT_THROW(map.PaintBlock(0, 0, 0, 4), std::out_of_range);
}

} // namespace
