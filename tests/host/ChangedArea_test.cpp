// The few rectangles that cover a surface's changes.
#include "host/ChangedArea.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Rect = ChangedArea::Rect;

bool Covers(const ChangedArea& area, int x, int y) {
    for (const Rect& r : area.Rects())
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

// Rectangles inside one already kept add nothing, and one that covers kept ones replaces them.
TEST(ChangedArea, KeepsNoRectangleInsideAnother) {
    ChangedArea area;
    area.Add({10, 10, 16, 16});
    area.Add({40, 10, 16, 16});
    area.Add({12, 12, 4, 4});
    area.Add({0, 0, 0, 9});
    EXPECT_EQ(area.Rects().size(), 2u);
    area.Add({0, 0, 100, 50});
    ASSERT_EQ(area.Rects().size(), 1u);
    EXPECT_EQ(area.Rects()[0].w, 100);
    area.Clear();
    EXPECT_TRUE(area.Rects().empty());
}

// However many are added, at most kMost are kept and every pixel added stays covered; a block
// of neighbouring cells costs no more than the cells' own bounding box.
TEST(ChangedArea, ManyRectanglesStayCoveredByAFew) {
    std::mt19937 random(3);
    ChangedArea area;
    std::vector<Rect> added;
    for (int i = 0; i < 200; ++i) {
        const Rect r{static_cast<int>(random() % 600), static_cast<int>(random() % 440),
                     1 + static_cast<int>(random() % 40), 1 + static_cast<int>(random() % 40)};
        area.Add(r);
        added.push_back(r);
        ASSERT_LE(area.Rects().size(), ChangedArea::kMost);
    }
    for (const Rect& r : added)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                ASSERT_TRUE(Covers(area, x, y)) << x << "," << y;

    ChangedArea cells;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 10; ++col)
            cells.Add({100 + 16 * col, 50 + 16 * row, 16, 16});
    long long total = 0;
    for (const Rect& r : cells.Rects())
        total += static_cast<long long>(r.w) * r.h;
    EXPECT_LE(total, 160 * 64);
}

} // namespace
