// The sprite painter on the back buffer: bevelled boxes, textures, text, wallpapers and the flip.
#include "render/clsSP.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "PainterFixture.h"
#include "host/TextRenderer.h"

namespace {

// A background colour that none of the expected painted colours in this file use, so any pixel
// still showing it was left untouched and counting it measures how much was drawn.
constexpr Color kGround{1, 2, 3};

// Expected colours for one box type: the interior fill, the dark-or-light line along the top and
// left, and the line along the bottom and right.
struct BoxCase {
    int32_t type;
    Color fill, topLeft, bottomRight;
};

class PainterTest : public PainterFixture {
  protected:
    // The whole 640 x 480 back buffer starts as the ground colour before every test.
    PainterTest() { back.FillRect(0, 0, 640, 480, kGround); }
};

// Every pixel in and around the box, including the corners, each owned by the right line.
TEST_F(PainterTest, BevelledBoxesOfEachTypeArePixelExact) {
    // The disable and enable types share black top-left and light grey bottom-right lines and
    // differ only in fill; the active type turns the bevel round, with white above and left and
    // brown below and right.
    const BoxCase cases[] = {
        {clsSP::BOXTYPE_DISABLE, {28, 28, 28}, {0, 0, 0}, {204, 204, 204}},
        {clsSP::BOXTYPE_ENABLE, {102, 102, 102}, {0, 0, 0}, {204, 204, 204}},
        {clsSP::BOXTYPE_ACTIVE, {255, 255, 51}, {255, 255, 255}, {128, 51, 0}},
    };
    const int x = 100, y = 50, w = 38, h = 20;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.type);
        back.FillRect(0, 0, 640, 480, kGround);
        sp.PaintBoxArea(c.type, x, y, w, h);
        // Scans three pixels beyond the top and left edges and two beyond the bottom-right line,
        // so any stray pixel around the box is caught too.
        for (int j = y - 3; j <= y + h + 2; ++j)
            for (int i = x - 3; i <= x + w + 2; ++i) {
                // The order of the tests decides who owns the corners: the right column x + w runs
                // from y - 1 to y + h, so the top-right corner (138, 49) is the bottom-right
                // colour. The left column x - 1 takes the bottom-left corner (99, 70) in the
                // top-left colour, and the top row stops at x + w - 1.
                Color want = kGround;
                if (i >= x && i < x + w && j >= y && j < y + h)
                    want = c.fill;
                else if (i == x + w && j >= y - 1 && j <= y + h)
                    want = c.bottomRight;
                else if (j == y + h && i >= x && i <= x + w)
                    want = c.bottomRight;
                else if (i == x - 1 && j >= y - 1 && j <= y + h)
                    want = c.topLeft;
                else if (j == y - 1 && i >= x - 1 && i < x + w)
                    want = c.topLeft;
                // Stops at the first wrong pixel and reports its coordinates instead of failing
                // hundreds of times.
                ASSERT_EQ(back.GetPixel(i, j), want) << i << "," << j;
            }
    }
}

// Boxes at a pitch two pixels wider than themselves: the light right line of one stands
// directly beside the dark left line of the next, no gap and no overdraw.
TEST_F(PainterTest, BoxesAtAPitchOfWidthPlusTwoTouchExactly) {
    const int widths[] = {38, 22, 78};
    for (int w : widths) {
        SCOPED_TRACE(w);
        back.FillRect(0, 0, 640, 480, kGround);
        // At pitch w + 2 the next box's left line falls at x + w + 1, the column just right of
        // this box's right line at x + w.
        for (int k = 0; k < 3; ++k)
            sp.PaintBoxArea(clsSP::BOXTYPE_DISABLE, 20 + k * (w + 2), 100, w, 30);
        for (int k = 0; k < 2; ++k) {
            // The column of box k's light right line; for w = 38 and k = 0 it is 58, and the next
            // box's dark line stands at 59.
            const int right = 20 + k * (w + 2) + w;
            // The right line covers rows y - 1 to y + h, 99..130, which is 32 pixels.
            EXPECT_EQ(Count(back, right, 99, 1, 32, {204, 204, 204}), 32);
            // Rows 99..129 of the neighbour's dark line, with row 130, its bottom-left corner,
            // checked on its own below.
            EXPECT_EQ(Count(back, right + 1, 99, 1, 31, {0, 0, 0}), 31);
            EXPECT_EQ(back.GetPixel(right + 1, 130), Color(0, 0, 0));
        }
        // 3 * (w + 2) - 2 columns from x = 20 end at the third box's last interior column, so no
        // ground pixel shows anywhere between the boxes.
        EXPECT_EQ(Count(back, 20, 100, 3 * (w + 2) - 2, 30, kGround), 0);
    }
}

// The other type draws with whatever colours the last operation left behind.
TEST_F(PainterTest, TheOtherBoxTypeKeepsTheCurrentColours) {
    sp.PaintBoxArea(clsSP::BOXTYPE_ENABLE, 10, 10, 20, 20);
    sp.PaintBoxArea(clsSP::BOXTYPE_OTHER, 100, 100, 20, 20);
    // The box is drawn with the light outline colour and the grey fill that the enable box left
    // behind.
    EXPECT_EQ(back.GetPixel(100, 100), Color(204, 204, 204)); // outline: the last fore colour
    EXPECT_EQ(back.GetPixel(110, 110), Color(102, 102, 102)); // interior: the last fill colour
    EXPECT_EQ(back.GetPixel(99, 110), Color(204, 204, 204));
    // An empty string in a new colour draws nothing, but afterwards the box edges take that colour
    // while the interior keeps the enable fill. So the string call changes only the fore colour.
    sp.PaintStringEX({10, 200, 30}, "", 0, 0, 12);
    // A type number outside the named ones paints like the other type, in the current colours.
    sp.PaintBoxArea(99, 200, 200, 20, 20);
    EXPECT_EQ(back.GetPixel(199, 210), Color(10, 200, 30));
    EXPECT_EQ(back.GetPixel(220, 210), Color(10, 200, 30));
    EXPECT_EQ(back.GetPixel(210, 210), Color(102, 102, 102));
}

TEST_F(PainterTest, TexturesAreOpaqueCopiesOfTheirSheetRectangles) {
    for (int32_t id = 1; id <= 23; ++id) {
        SCOPED_TRACE(id);
        const clsSP::Rect r = clsSP::TextureRect(id);
        sp.PaintTexture(id, 300, 200);
        int same = 0;
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i)
                same += back.GetPixel(300 + i, 200 + j) == sheet.GetPixel(r.x + i, r.y + j);
        // Every pixel matches the sheet, so nothing is blended with what lay underneath.
        EXPECT_EQ(same, r.w * r.h);
        // The filler magenta around the labels and emblems is never copied.
        if (id >= clsSP::TEXTURE_NEXT) {
            // The copy already equals the sheet, so a zero count here means each of these
            // rectangles is cut tight enough to hold no magenta at all.
            EXPECT_EQ(Count(back, 300, 200, r.w, r.h, {255, 0, 255}), 0);
        }
    }
    // Pins two entries of the texture table, so a shifted table is caught even when copies still
    // match.
    EXPECT_EQ(clsSP::TextureRect(clsSP::TEXTURE_STEP).x, 230);
    EXPECT_EQ(clsSP::TextureRect(8).y, 16);
}

TEST_F(PainterTest, PaintPieceAddsSixteenPixelsPerCell) {
    // Cell column 3 and row 2 from (40, 30) put the texture's corner at 40 + 3 * 16 = 88 and 30 +
    // 2 * 16 = 62.
    sp.PaintPiece(5, 40, 30, 3, 2);
    EXPECT_EQ(back.GetPixel(88, 62), sheet.GetPixel(0, 16));
    EXPECT_EQ(back.GetPixel(87, 62), kGround);
    EXPECT_EQ(Count(back, 88, 62, 16, 16, kGround), 0);
    // Exactly one 16 x 16 cell changed on the whole screen.
    EXPECT_EQ(Count(back, 0, 0, 640, 480, kGround), 640 * 480 - 256);
}

TEST_F(PainterTest, IdsOutsideTheTableDrawNothing) {
    const Surface before = Copy(back);
    // Zero, negative and past-the-end ids, one step past the last one and far beyond.
    for (int32_t id : {0, 24, 99, -1}) {
        sp.PaintTexture(id, 10, 10);
        sp.PaintPiece(id, 0, 0, 1, 1);
    }
    EXPECT_TRUE(SameOutside(back, before, 0, 0, 0, 0));
}

// Text appears in its colour inside its field and nowhere else.
TEST_F(PainterTest, TextTakesTheColourOfItsBoxType) {
    TextRenderer text;
    // The field is five cells wide plus two pixels of slack and one line high, sized for "PAUSE".
    const int w = 5 * text.CellWidth(16) + 2, h = text.LineHeight(16);
    struct Case {
        int32_t type;
        Color text;
    };
    for (const Case c :
         {Case{clsSP::BOXTYPE_ACTIVE, {16, 16, 16}}, Case{clsSP::BOXTYPE_DISABLE, {204, 204, 204}}}) {
        SCOPED_TRACE(c.type);
        back.FillRect(0, 0, 640, 480, kGround);
        sp.PaintBoxArea(c.type, 200, 200, 160, 30);
        // Taken after the box, so the comparison below sees only what the string added.
        const Surface box = Copy(back);
        sp.PaintString(c.type, "PAUSE", 205, 205, 16);
        // A loose lower bound, since the exact glyph pixels depend on the text renderer.
        EXPECT_GT(Count(back, 205, 205, w, h, c.text), 20);
        EXPECT_TRUE(SameOutside(back, box, 205, 205, w, h));
    }
    // A type outside 1..4 keeps the last colour.
    back.FillRect(0, 0, 640, 480, kGround);
    // The last colour set is the disable type's light grey, from the final loop case.
    sp.PaintString(77, "888", 10, 10, 12);
    EXPECT_GT(Count(back, 10, 10, 30, 16, {204, 204, 204}), 10);
}

// Half-width characters take one cell, full-width two, so columns line up whatever the mix:
// the bar after two full-width characters stands where it stands after four digits, and the
// last digit of a padded number where the last of a full field does.
TEST_F(PainterTest, TextIsLaidOutOnACellGrid) {
    TextRenderer text;
    const Color white{255, 255, 255};
    for (int size : {9, 12, 16, 20}) {
        SCOPED_TRACE(size);
        const int cell = text.CellWidth(size), line = text.LineHeight(size);
        back.FillRect(0, 0, 640, 480, kGround);
        // Two full-width characters fill cells 0..3, so the bar lands in cell 4, where it lands
        // after "0000".
        sp.PaintStringEX(white, "あと|", 10, 100, size);
        sp.PaintStringEX(white, "0000|", 10, 200, size);
        // Seven spaces put the 5 in cell 7, the same cell as the last digit of "99999995".
        sp.PaintStringEX(white, "       5", 300, 100, size);
        sp.PaintStringEX(white, "99999995", 300, 200, size);
        const auto sameColumns = [&](int x, int w) {
            int differ = 0;
            for (int j = 0; j < line; ++j)
                for (int i = x; i < x + w; ++i)
                    differ += !(back.GetPixel(i, 100 + j) == back.GetPixel(i, 200 + j));
            return differ;
        };
        EXPECT_EQ(sameColumns(10 + 4 * cell, 2 * cell), 0);
        // The bar really draws something, so matching columns are not just two empty strips.
        EXPECT_LT(Count(back, 10 + 4 * cell, 100, cell, line, kGround), cell * line);
        EXPECT_GT(Count(back, 10, 100, 4 * cell, line, white), 10);
        EXPECT_EQ(sameColumns(300 + 7 * cell, 2 * cell), 0);
        EXPECT_LT(Count(back, 300 + 7 * cell, 100, cell, line, kGround), cell * line);
        // The padding spaces leave the ground colour untouched.
        EXPECT_EQ(Count(back, 300, 100, 7 * cell, line, kGround), 7 * cell * line);
    }
    EXPECT_EQ(text.LineHeight(12), 16);
}

TEST_F(PainterTest, PaintWallCopiesTheChosenWallpaperAndRejectsOtherIndices) {
    sp.WallIndex(4);
    sp.PaintWall();
    EXPECT_TRUE(SameOutside(back, Wall(4), 0, 0, 0, 0));
    sp.WallIndex(7);
    // The index is taken as set; the out-of-range error comes only when painting.
    EXPECT_THROW(sp.PaintWall(), std::out_of_range);
    sp.WallIndex(-1);
    EXPECT_THROW(sp.PaintWall(), std::out_of_range);
}

TEST_F(PainterTest, FlipShowsTheBackBufferInTheWindow) {
    sp.WallIndex(6);
    sp.PaintWall();
    sp.PaintBoxArea(clsSP::BOXTYPE_ACTIVE, 240, 220, 160, 40);
    sp.PaintString(clsSP::BOXTYPE_ACTIVE, "Start", 283, 227, 20);
    const int64_t before = host.Presents();
    sp.Flip();
    // One flip presents exactly once, and the window then holds the back buffer pixel for pixel.
    EXPECT_EQ(host.Presents(), before + 1);
    EXPECT_TRUE(SameOutside(host.Screen(), back, 0, 0, 0, 0));
}

} // namespace

namespace {

// A sample of everything the painter draws, written as a picture for people to look at.
TEST_F(PainterFixture, SampleCompositionSnapshot) {
    sp.WallIndex(6);
    sp.PaintWall();
    sp.PaintBoxArea(clsSP::BOXTYPE_DISABLE, 20, 20, 600, 440);
    const int32_t types[] = {clsSP::BOXTYPE_DISABLE, clsSP::BOXTYPE_ENABLE, clsSP::BOXTYPE_ACTIVE};
    for (int k = 0; k < 3; ++k) {
        sp.PaintBoxArea(types[k], 40 + k * 80, 40, 78, 24);
        sp.PaintString(types[k], k == 2 ? "選択中" : "Item", 48 + k * 80, 44, 12);
    }
    for (int k = 0; k < 10; ++k)
        sp.PaintBoxArea(clsSP::BOXTYPE_ENABLE, 40 + k * 24, 80, 22, 22);
    for (int id = 1; id <= 8; ++id)
        sp.PaintPiece(id, 300, 80, id - 1, 0);
    for (int id = clsSP::TEXTURE_NEXT; id <= clsSP::TEXTURE_WIN; ++id)
        sp.PaintTexture(id, 40 + (id - 9) * 64, 120);
    for (int id = clsSP::TEXTURE_300; id <= clsSP::TEXTURE_MAX; ++id)
        sp.PaintTexture(id, 40 + ((id - 16) % 4) * 110, 160 + ((id - 16) / 4) * 70);
    sp.PaintTexture(clsSP::TEXTURE_ARROW, 500, 240);
    sp.PaintStringEX({255, 255, 255}, "Push key to play the falKRIM !!", 40, 310, 16);
    sp.PaintStringEX({255, 128, 51}, "あと", 40, 340, 9);
    sp.PaintString(clsSP::BOXTYPE_DISABLE, " 25", 70, 334, 16);
    sp.PaintString(clsSP::BOXTYPE_OTHER, "キー設定  Key Config", 40, 370, 20);
    sp.PaintString(clsSP::BOXTYPE_DISABLE, "99999999", 40, 410, 12);
    sp.PaintString(clsSP::BOXTYPE_DISABLE, "       5", 40, 426, 12);
    sp.Flip();
    Snapshot("painter_sample");
    // Snapshot writes a PNG into the build folder; reading it back checks that the file holds the
    // painted frame.
    const auto saved = Surface::Load(std::string(FALKRIM_BINARY_DIR) + "/snapshot_painter_sample.png");
    ASSERT_TRUE(saved);
    // Inside the third box, which spans x 200..277 and y 40..63, so it shows the active yellow
    // fill.
    EXPECT_EQ(saved->GetPixel(270, 60), Color(255, 255, 51));
    // The row above the active box at its left edge, on its white top line.
    EXPECT_EQ(saved->GetPixel(200, 39), Color(255, 255, 255));
}

} // namespace
