// Surface drawing, stretching and picture loading.
#include "host/Surface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/PictureSize.h"

namespace {

std::string TempPath(const std::string& name) {
    return std::string(FALKRIM_BINARY_DIR) + "/surface_test_" + name;
}

// The picture as a file holds it, in the format its name ends in (png, bmp or jpg); empty when
// the save failed.
std::vector<unsigned char> Encoded(const Surface& s, const std::string& name) {
    const std::string path = TempPath(name);
    const std::string format = name.substr(name.size() - 3);
    const bool saved = format == "png"   ? s.SavePng(path)
                       : format == "bmp" ? s.SaveBmp24(path)
                                         : s.SaveJpg(path, 90);
    if (!saved) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Surface, PolylineLeavesOutItsLastPointOnly) {
    Surface s(10, 10);
    const Surface::Point points[] = {{1, 8}, {1, 1}, {6, 1}};
    s.Polyline(points, {9, 9, 9});
    int lit = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            lit += s.GetPixel(x, y) == Color{9, 9, 9};
    EXPECT_EQ(lit, 7 + 5);
    EXPECT_EQ(s.GetPixel(1, 8), Color(9, 9, 9));
    EXPECT_EQ(s.GetPixel(1, 1), Color(9, 9, 9));
    EXPECT_EQ(s.GetPixel(5, 1), Color(9, 9, 9));
    EXPECT_EQ(s.GetPixel(6, 1), Color(0, 0, 0));
}

// The one-pass box leaves exactly what its steps leave: the outlined rectangle, then the light
// line along the left and top and the shaded one along the bottom and right; at every size from
// none to wide and at every edge of the surface.
TEST(Surface, BevelledRectangleIsItsStepsInOnePass) {
    const Color outline{1, 1, 1}, fill{2, 2, 2}, light{3, 3, 3}, shade{4, 4, 4};
    const auto steps = [&](Surface& s, int x, int y, int w, int h) {
        if (w > 0 && h > 0) {
            s.FillRect(x, y, w, h, outline);
            s.FillRect(x + 1, y + 1, w - 2, h - 2, fill);
        }
        const Surface::Point left[] = {{x - 1, y + h}, {x - 1, y - 1}, {x + w, y - 1}};
        const Surface::Point right[] = {{x, y + h}, {x + w, y + h}, {x + w, y - 2}};
        s.Polyline(left, light);
        s.Polyline(right, shade);
    };
    for (const int w : {0, 1, 2, 3, 40})
        for (const int h : {0, 1, 2, 5})
            for (const auto& [x, y] :
                 {std::pair{5, 4}, std::pair{0, 0}, std::pair{-1, -1}, std::pair{40, 9}}) {
                Surface want(48, 12), got(48, 12);
                steps(want, x, y, w, h);
                got.FillBevelledRect(x, y, w, h, outline, fill, light, shade);
                for (int py = 0; py < 12; ++py)
                    for (int px = 0; px < 48; ++px)
                        ASSERT_EQ(got.GetPixel(px, py), want.GetPixel(px, py))
                            << w << "x" << h << " at " << x << "," << y << ", pixel " << px << "," << py;
            }
}

// Fills wide enough for the library's fill and narrow ones, clipped at every edge.
TEST(Surface, FillsOfEveryWidthStayInsideTheirClippedRectangle) {
    for (const int w : {1, 31, 32, 33, 90}) {
        Surface s(64, 6);
        s.FillRect(-5, -2, w, 5, {7, 8, 9});
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 64; ++x)
                EXPECT_EQ(s.GetPixel(x, y), (x < w - 5 && y < 3) ? Color(7, 8, 9) : Color())
                    << w << " at " << x << "," << y;
    }
}

// Every coverage value over several backgrounds, at offsets that put pixels both in groups of
// four and in the leftover ones, rounds to the nearest of fg x a / 255 + bg x (255 - a) / 255.
TEST(Surface, BlendCoverageRoundsEveryCoverageExactly) {
    const Color fg{255, 255, 51};
    for (const Color bg : {Color{0, 0, 0}, Color{28, 28, 28}, Color{200, 17, 254}}) {
        for (const int dx : {0, 1, 3}) {
            std::vector<uint8_t> cov(256);
            for (int a = 0; a < 256; ++a)
                cov[static_cast<size_t>(a)] = static_cast<uint8_t>((a * 37) % 256);
            Surface s(260, 1);
            s.FillRect(0, 0, 260, 1, bg);
            s.BlendCoverage(cov.data(), 256, 1, 256, dx, 0, fg);
            const auto mix = [](int f, int b, int a) {
                return static_cast<uint8_t>((2 * (f * a + b * (255 - a)) + 255) / 510);
            };
            for (int i = 0; i < 256; ++i) {
                const int a = cov[static_cast<size_t>(i)];
                EXPECT_EQ(s.GetPixel(dx + i, 0),
                          Color(mix(fg.r, bg.r, a), mix(fg.g, bg.g, a), mix(fg.b, bg.b, a)))
                    << "coverage " << a;
            }
            EXPECT_EQ(s.GetPixel(dx + 256, 0), bg);
        }
    }
}

// Shrinking averages the covered pixels; enlarging a flat picture keeps its colour; the source
// fills the whole target whatever the aspect ratio.
// Each pixel becomes a sharp square; an enlargement that would not fit draws nothing.
TEST(Surface, BlitScaledMakesSharpSquares) {
    Surface src(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.SetPixel(x, y, {static_cast<uint8_t>(10 * x + 1), static_cast<uint8_t>(y + 1), 7});
    for (int factor : {1, 2, 3}) {
        Surface dst(12, 9);
        dst.BlitScaled(src, factor, 2, 1);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) {
                const int sx = (x - 2) / factor, sy = (y - 1) / factor;
                const bool inside = x >= 2 && y >= 1 && sx < 3 && sy < 2;
                EXPECT_EQ(dst.GetPixel(x, y), inside ? src.GetPixel(sx, sy) : Color{})
                    << factor << " at " << x << "," << y;
            }
    }
    Surface small(8, 4);
    small.BlitScaled(src, 3, 0, 0);
    small.BlitScaled(src, 2, -1, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(small.GetPixel(x, y), Color{}) << x << "," << y;
}

TEST(Surface, HalftoneStretchAveragesColours) {
    Surface checker(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            checker.SetPixel(x, y, (x + y) % 2 ? Color{200, 100, 0} : Color{0, 100, 200});
    Surface small(2, 1);
    small.StretchHalftone(checker, 0, 0, 2, 1);
    EXPECT_EQ(small.GetPixel(0, 0), Color(100, 100, 100));
    EXPECT_EQ(small.GetPixel(1, 0), Color(100, 100, 100));

    Surface flat(3, 5);
    flat.FillRect(0, 0, 3, 5, {10, 20, 30});
    Surface big(64, 48);
    big.StretchHalftone(flat, 0, 0, 64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(big.GetPixel(x, y), Color(10, 20, 30));

    Surface halves(2, 1);
    halves.SetPixel(0, 0, {0, 0, 0});
    halves.SetPixel(1, 0, {255, 255, 255});
    Surface wide(8, 2);
    wide.StretchHalftone(halves, 0, 0, 8, 2);
    EXPECT_EQ(wide.GetPixel(0, 1), Color(0, 0, 0));
    EXPECT_EQ(wide.GetPixel(7, 0), Color(255, 255, 255));
    EXPECT_GT(wide.GetPixel(4, 0).r, wide.GetPixel(3, 0).r);
}

// A replacement wallpaper one pixel wide and millions of pixels tall (or the other way round)
// is a picture like any other: it fills the screen, red half and blue half, and its working
// memory does not grow with its length times the screen's width.
TEST(Surface, HalftoneStretchOfALongThinPicture) {
    constexpr int kLong = 4'000'000;
    for (const bool tall : {true, false}) {
        SCOPED_TRACE(tall);
        Surface thin(tall ? 1 : kLong, tall ? kLong : 1);
        const int half = kLong / 2;
        thin.FillRect(0, 0, tall ? 1 : half, tall ? half : 1, {255, 0, 0});
        thin.FillRect(tall ? 0 : half, tall ? half : 0, tall ? 1 : half, tall ? half : 1, {0, 0, 255});
        Surface wall(640, 480);
        wall.StretchHalftone(thin, 0, 0, 640, 480);
        const int x = tall ? 639 : 319, y = tall ? 239 : 479;
        const Color red = wall.GetPixel(x, y), blue = wall.GetPixel(tall ? 0 : 320, tall ? 240 : 0);
        EXPECT_GE(red.r, 254);
        EXPECT_EQ(red.b, 0);
        EXPECT_EQ(blue.r, 0);
        EXPECT_GE(blue.b, 254);
    }
}

TEST(Surface, PicturesLoadInEveryFormatItWrites) {
    Surface s(7, 5);
    s.FillRect(0, 0, 7, 5, {40, 80, 120});
    s.SetPixel(6, 4, {250, 0, 0});
    ASSERT_TRUE(s.SavePng(TempPath("a.png")));
    ASSERT_TRUE(s.SaveBmp24(TempPath("a.bmp")));
    ASSERT_TRUE(s.SaveJpg(TempPath("a.jpg"), 95));
    for (const char* name : {"a.png", "a.bmp"}) {
        auto loaded = Surface::Load(TempPath(name));
        ASSERT_TRUE(loaded) << name;
        EXPECT_EQ(loaded->Width(), 7);
        EXPECT_EQ(loaded->GetPixel(0, 0), Color(40, 80, 120));
        EXPECT_EQ(loaded->GetPixel(6, 4), Color(250, 0, 0));
    }
    auto jpeg = Surface::Load(TempPath("a.jpg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->Height(), 5);
    EXPECT_NEAR(jpeg->GetPixel(0, 0).b, 120, 8);
}

// A missing file, text, a truncated picture and a header promising gigapixels all load as
// nothing, quietly.
TEST(Surface, BadPicturesLoadAsNothing) {
    EXPECT_FALSE(Surface::Load(TempPath("missing.png")));
    std::ofstream(TempPath("text.jpg")) << "no picture here";
    EXPECT_FALSE(Surface::Load(TempPath("text.jpg")));
    Surface s(16, 16);
    const std::vector<unsigned char> png = Encoded(s, "whole.png");
    ASSERT_FALSE(png.empty());
    // Cut inside a chunk, just before the end marker, and inside the end marker.
    for (size_t keep : {size_t{40}, size_t{60}, png.size() - 12, png.size() - 1}) {
        const std::vector<unsigned char> cut(png.begin(), png.begin() + static_cast<long>(keep));
        EXPECT_FALSE(Surface::Load(cut)) << keep;
    }
    EXPECT_TRUE(Surface::Load(png));
    std::vector<unsigned char> huge = png;
    huge[16] = huge[20] = 0x00, huge[17] = huge[21] = 0x01; // 65536 x 65536
    huge[18] = huge[19] = huge[22] = huge[23] = 0;
    EXPECT_FALSE(Surface::Load(huge));
    EXPECT_FALSE(Surface::Load(std::span<const unsigned char>()));
}

// Each format with garbage behind its valid header, or cut short, loads as nothing; an
// uncompressed BMP holds no structure beyond its rows, so there only the cut is seen.
TEST(Surface, GarbageBehindAValidHeaderAndCutPicturesLoadAsNothing) {
    Surface s(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            s.SetPixel(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), 90});
    std::mt19937 random(5);
    for (const char* name : {"g.png", "g.bmp", "g.jpg"}) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> bytes = Encoded(s, name);
        ASSERT_FALSE(bytes.empty()) << name;
        ASSERT_TRUE(Surface::Load(bytes));
        const std::vector<unsigned char> cut(bytes.begin(), bytes.end() - 2);
        EXPECT_FALSE(Surface::Load(cut));
        if (name[2] == 'b') continue;
        // Garbage right after the headers (the PNG's first chunk, the JPEG's scan header), and
        // from the middle of the data on.
        size_t headers = 33;
        if (name[2] == 'j')
            for (size_t i = 2; i + 3 < bytes.size(); ++i)
                if (bytes[i] == 0xff && bytes[i + 1] == 0xda) {
                    headers = i + 2 + (bytes[i + 2] << 8 | bytes[i + 3]);
                    break;
                }
        for (size_t header : {headers, (headers + bytes.size()) / 2}) {
            std::vector<unsigned char> garbage = bytes;
            for (size_t i = header; i < garbage.size(); ++i)
                garbage[i] = static_cast<unsigned char>(random());
            EXPECT_TRUE(PictureSize::Read(garbage)) << header;
            EXPECT_FALSE(Surface::Load(garbage)) << header;
        }
    }
}

// Every kind of drawing notes where it drew, clipped to the surface and no wider than the
// drawing itself; a new or moved surface counts as changed all over; a read changes no stamp.
TEST(Surface, DrawingNotesExactlyWhereItDrew) {
    Surface art(40, 30);
    art.FillRect(0, 0, 40, 30, {90, 80, 70});
    Surface small(10, 8);
    small.FillRect(0, 0, 10, 8, {60, 50, 40});
    const uint8_t coverage[4 * 3] = {0, 255, 128, 7, 255, 255, 0, 1, 64, 64, 64, 64};
    const Surface::Point diagonal[] = {{3, 3}, {9, 7}};
    struct Case {
        const char* name;
        std::function<void(Surface&)> draw;
        int area; // the most the notes may cover
    };
    const Case cases[] = {
        {"pixel",
         [](Surface& s) {
             s.SetPixel(5, 6, {1, 2, 3});
         },
         1},
        {"fill past the corner",
         [](Surface& s) {
             s.FillRect(-3, -2, 10, 5, {1, 2, 3});
         },
         7 * 3},
        {"box",
         [](Surface& s) {
             s.FillBevelledRect(10, 10, 8, 6, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4});
         },
         10 * 8},
        {"flat box",
         [](Surface& s) {
             s.FillBevelledRect(10, 10, 0, 3, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4});
         },
         2 * 5},
        {"line",
         [&](Surface& s) {
             s.Polyline(diagonal, {5, 5, 5});
         },
         6 * 4},
        {"coverage off the edge",
         [&](Surface& s) {
             s.BlendCoverage(coverage, 4, 3, 4, 62, 46, {9, 9, 9});
         },
         2 * 2},
        {"copy off the edge", [&](Surface& s) { s.Blit(art, 0, 0, 20, 20, 54, -5); }, 10 * 15},
        {"enlargement", [&](Surface& s) { s.BlitScaled(small, 3, 2, 2); }, 30 * 24},
        {"stretch off the edge", [&](Surface& s) { s.StretchHalftone(art, 50, 40, 60, 60); }, 14 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(64, 48);
        EXPECT_EQ(s.Changes().size(), 1u);
        EXPECT_EQ(s.Changes()[0].w * s.Changes()[0].h, 64 * 48);
        s.ChangesShown();
        Surface before(64, 48);
        before.Blit(s, 0, 0, 64, 48, 0, 0);
        const uint64_t stamp = s.LastDraw();
        s.GetPixel(1, 1);
        EXPECT_EQ(s.LastDraw(), stamp);
        c.draw(s);
        EXPECT_NE(s.LastDraw(), stamp);
        int area = 0;
        for (const ChangedArea::Rect& r : s.Changes()) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 64 && r.y + r.h <= 48);
            area += r.w * r.h;
        }
        EXPECT_LE(area, c.area);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                if (s.GetPixel(x, y) == before.GetPixel(x, y)) continue;
                bool noted = false;
                for (const ChangedArea::Rect& r : s.Changes())
                    noted = noted || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                ASSERT_TRUE(noted) << x << "," << y;
            }
    }
    Surface moved(8, 8);
    moved.ChangesShown();
    moved = Surface(16, 16);
    ASSERT_EQ(moved.Changes().size(), 1u);
    EXPECT_EQ(moved.Changes()[0].w, 16);
}

TEST(PictureSize, ReadsTheHeadersOfEachFormat) {
    Surface s(33, 17);
    for (const char* name : {"p.png", "p.bmp", "p.jpg"}) {
        const std::vector<unsigned char> bytes = Encoded(s, name);
        ASSERT_FALSE(bytes.empty()) << name;
        const auto size = PictureSize::Read(bytes);
        ASSERT_TRUE(size) << name;
        EXPECT_EQ(size->width, 33) << name;
        EXPECT_EQ(size->height, 17) << name;
    }
    const std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    EXPECT_FALSE(PictureSize::Read(gif));
}

} // namespace
