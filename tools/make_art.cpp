// Makes the game's art: the sprite sheet, the seven wallpapers and the desktop icons, written
// into assets/ (the icons into assets/icons/).
// Everything is computed from fixed formulas and a fixed-seed generator, so running it again
// gives the same files. Usage: make_art [output folder], ./assets by default.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <string_view>

#include "host/Surface.h"
#include "host/TextRenderer.h"
#include "render/clsSP.h"

namespace {

// Fills every pixel of the sprite sheet that no texture covers.
constexpr Color kMagenta{255, 0, 255};
// The background of the labels and of the arrow.
constexpr Color kPanel{28, 28, 28};
// The wallpaper size. Vignette, Stars and Calm place things in this frame, whatever the surface's
// size.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// --- small maths -------------------------------------------------------------------------

uint32_t Hash(uint32_t x) {
    // Mixes all 32 bits so neighbouring inputs give unrelated outputs. The same input always gives
    // the same output, which keeps the files the same on every run.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// One value per integer grid point and seed, from 0 to 1, since the hash is divided by the largest
// uint32_t.
double Lattice(int x, int y, uint32_t seed) {
    return Hash(static_cast<uint32_t>(x) * 73856093U ^ static_cast<uint32_t>(y) * 19349663U ^ seed) /
           4294967295.0;
}

// Smoothstep: 0, 0.5 and 1 map to themselves, and the slope is zero at both ends, so neighbouring
// noise cells meet without creases.
double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Value noise in [0, 1], summed over octaves for a soft cloudy look.
double Noise(double x, double y, uint32_t seed, int octaves = 4) {
    // Each octave doubles the frequency and halves the weight. Dividing by the total of the
    // weights keeps the sum from 0 to 1; four octaves weigh 1.875.
    double sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Interpolates bilinearly between the four lattice corners around the point, eased by
        // Smooth.
        const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
        const double fx = Smooth(x - xi), fy = Smooth(y - yi);
        // A different seed per octave keeps the finer layers from repeating the coarse one.
        const uint32_t s = seed + static_cast<uint32_t>(o) * 101U;
        const double top = Lattice(xi, yi, s) * (1 - fx) + Lattice(xi + 1, yi, s) * fx;
        const double bottom = Lattice(xi, yi + 1, s) * (1 - fx) + Lattice(xi + 1, yi + 1, s) * fx;
        sum += amplitude * (top * (1 - fy) + bottom * fy);
        total += amplitude;
        amplitude *= 0.5;
        x *= 2, y *= 2;
    }
    return sum / total;
}

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    // Clamping lets callers pass weights outside 0 to 1, as Starfield's noisy gradient does.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
Rgb Add(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

Color ToColor(Rgb c) {
    // Rounds and clamps each channel, since Add and Scale can go above 255 or below 0.
    const auto ch = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

Rgb FromColor(Color c) {
    return {double(c.r), double(c.g), double(c.b)};
}

// Darkens the corners so the eye rests on the middle of the screen.
double Vignette(int x, int y, double strength) {
    // dx and dy run from -1 to 1 across the frame. The factor is 1 at the centre and 1 - strength
    // at the corners, where dx² + dy² reaches 2, so with strength 0.5 a corner keeps half its
    // brightness.
    const double dx = (x - kWidth / 2.0) / (kWidth / 2.0), dy = (y - kHeight / 2.0) / (kHeight / 2.0);
    return 1.0 - strength * std::min(1.0, (dx * dx + dy * dy) / 2.0);
}

// Overwrites every pixel, so glows and stars must be added after it.
void Paint(Surface& s, const std::function<Rgb(int, int)>& pixel) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            s.SetPixel(x, y, ToColor(pixel(x, y)));
}

// Adds a soft round glow of the colour, brightest at the centre.
void Glow(Surface& s, double cx, double cy, double radius, Rgb colour, double strength) {
    // The glow's square is clipped to the surface, so a centre near or past the edge stays in
    // bounds.
    const int x0 = std::max(0, int(cx - radius)), x1 = std::min(s.Width() - 1, int(cx + radius));
    const int y0 = std::max(0, int(cy - radius)), y1 = std::min(s.Height() - 1, int(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d = std::hypot(x - cx, y - cy) / radius;
            if (d >= 1) continue;
            // The falloff is quadratic: at half the radius the weight is a quarter of strength,
            // and it reaches 0 at the radius.
            const double k = strength * (1 - d) * (1 - d);
            s.SetPixel(x, y, ToColor(Mix(FromColor(s.GetPixel(x, y)), colour, k)));
        }
}

void Stars(Surface& s, uint32_t seed, int count, double brightness) {
    for (int i = 0; i < count; ++i) {
        // Positions and sizes come from the seed and the index alone, so a seed always gives the
        // same stars.
        const uint32_t h = Hash(seed + static_cast<uint32_t>(i) * 2654435761U);
        const double x = h % kWidth, y = (Hash(h) % kHeight);
        // Sizes run from 0.8 to about 1.8, or to about 3.4 for every 17th star, the first one
        // included.
        const double size = 0.8 + (Hash(h ^ 0x5bd1e995U) % 100) / 100.0 * (i % 17 == 0 ? 2.6 : 1.0);
        // The tint blends from warm white to blue-white.
        const double tint = (Hash(h + 7) % 100) / 100.0;
        Glow(s, x, y, size * 2.2, Mix({255, 240, 220}, {200, 220, 255}, tint), brightness);
    }
}

// --- wallpapers -------------------------------------------------------------------------

// 0: night sky, deep blue to violet, with a soft nebula and stars.
Surface Starfield() {
    Surface s(kWidth, kHeight);
    Paint(s, [](int x, int y) {
        // A coarse noise bends the blue-to-violet gradient. The nebula noise is raised to the
        // power 2.2, and only its part above 0.18 adds colour, which leaves patches rather than a
        // haze.
        const double n = Noise(x / 160.0, y / 160.0, 11);
        const double neb = std::pow(Noise(x / 90.0 + 3, y / 120.0, 12, 5), 2.2);
        Rgb c = Mix({6, 8, 30}, {40, 14, 60}, y / 480.0 + 0.3 * (n - 0.5));
        c = Add(c, Scale({120, 50, 140}, std::max(0.0, neb - 0.18) * 1.1));
        return Scale(c, Vignette(x, y, 0.5));
    });
    Stars(s, 1000, 260, 0.9);
    return s;
}

// 1: sunset over layered hills.
Surface Hills() {
    Surface s(kWidth, kHeight);
    Paint(s, [](int x, int y) {
        // The sky reaches full orange at y 300 and stays there below, where Mix clamps.
        Rgb sky = Mix({40, 20, 70}, {230, 110, 60}, std::pow(y / 300.0, 1.6));
        // Warmth around the sun at (430, 250) fades over 220 pixels; the Glow after Paint adds the
        // bright disc at the same place.
        sky = Add(sky, Scale({60, 30, 0}, std::max(0.0, 1 - std::hypot(x - 430.0, y - 250.0) / 220.0)));
        const std::array<Rgb, 4> layers{{{90, 40, 80}, {60, 28, 64}, {38, 18, 46}, {20, 10, 28}}};
        Rgb c = sky;
        // Four ridges run from back to front, each lower and darker, at base heights 250, 305, 360
        // and 415. A later ridge paints over an earlier one, so the nearest hill wins.
        for (int i = 0; i < 4; ++i) {
            // Noise moves the ridge by up to 20 times (2 + i) pixels either way: ±40 for the back
            // ridge, ±100 for the front one.
            const double ridge =
                250 + i * 55 + 40 * (Noise(x / (220.0 - i * 30), i * 5.0, 21 + i, 3) - 0.5) * (2 + i);
            // Each hill darkens to 70 percent over the 160 pixels below its ridge.
            if (y > ridge)
                c = Mix(layers[static_cast<size_t>(i)], Scale(layers[static_cast<size_t>(i)], 0.7),
                        (y - ridge) / 160.0);
        }
        return Scale(c, Vignette(x, y, 0.35));
    });
    Glow(s, 430, 250, 70, {255, 200, 120}, 0.55);
    return s;
}

// 2: low-poly triangles in teal and sea green.
Surface Triangles() {
    Surface s(kWidth, kHeight);
    // Cells of 64 pixels: 10 across and 7.5 down.
    constexpr double cell = 64;
    Paint(s, [](int x, int y) {
        const int cx = int(x / cell), cy = int(y / cell);
        const double fx = x / cell - cx, fy = y / cell - cy;
        // The diagonal alternates between neighbouring cells like a checkerboard, and upper tells
        // on which side of it the pixel lies.
        const bool upper = (cx + cy) % 2 == 0 ? fx + fy < 1 : fx < fy;
        // Indexing by cx * 2 plus the half gives each triangle its own shade.
        const double shade = Lattice(cx * 2 + (upper ? 1 : 0), cy, 31);
        Rgb c = Mix({10, 60, 70}, {30, 120, 110}, shade * 0.8 + 0.2 * (1 - y / 480.0));
        // The distance, in cell units, to the nearest cell side or to the diagonal. Below 0.015,
        // about one pixel, the edge is darkened.
        const double edge =
            std::min({fx, fy, 1 - fx, 1 - fy, std::abs((cx + cy) % 2 == 0 ? fx + fy - 1 : fx - fy)});
        if (edge < 0.015) c = Scale(c, 0.82);
        return Scale(c, Vignette(x, y, 0.55));
    });
    return s;
}

// 3: green and cyan aurora veils over a dark horizon.
Surface Aurora() {
    Surface s(kWidth, kHeight);
    Paint(s, [](int x, int y) {
        Rgb c = Mix({4, 10, 24}, {8, 30, 40}, y / 480.0);
        for (int band = 0; band < 3; ++band) {
            // Three wavy bands centred near y 150, 220 and 290, each shaped by a sine plus noise.
            const double centre = 150 + band * 70 + 60 * std::sin(x / (110.0 + band * 40) + band * 1.7) +
                                  40 * (Noise(x / 140.0, band * 3.0, 41 + band) - 0.5);
            // A Gaussian falloff across each band, scaled to 45, 55 and 65 pixels; fine noise then
            // makes the veil flicker between 0.55 and 1.
            const double d = (y - centre) / (45.0 + band * 10);
            const double veil = std::exp(-d * d) * (0.55 + 0.45 * Noise(x / 25.0, y / 200.0, 45 + band, 2));
            // The middle band is cyan, the others green.
            const Rgb tint = band == 1 ? Rgb{40, 200, 180} : Rgb{60, 220, 110};
            c = Add(c, Scale(tint, veil * 0.55));
        }
        // Everything below a horizon between y 420 and 432 is the flat dark ground.
        if (y > 420 + 12 * Noise(x / 60.0, 0, 48, 2)) c = {4, 8, 12};
        return c;
    });
    Stars(s, 3000, 120, 0.6);
    return s;
}

// 4: honeycomb of warm embers.
Surface Honeycomb() {
    Surface s(kWidth, kHeight);
    Paint(s, [](int x, int y) {
        // Hexagons of radius 28 sit in rows 1.5 r apart. Centres in a row are w = r√3 apart, and
        // odd rows are shifted by w / 2.
        constexpr double r = 28, w = r * 1.7320508;
        const int row = int(std::floor(y / (1.5 * r)));
        double best = 1e9, second = 1e9;
        int bx = 0, by = 0;
        // The nine neighbouring candidate centres are enough to find the nearest and
        // second-nearest centre for any pixel.
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int rr = row + dr;
                const int cc = int(std::floor(x / w)) + dc;
                const double hx = cc * w + ((rr & 1) ? w / 2 : 0), hy = rr * 1.5 * r;
                const double d = std::hypot(x - hx, y - hy);
                if (d < best)
                    second = best, best = d, bx = cc, by = rr;
                else if (d < second)
                    second = d;
            }
        // Each cell's heat is its own lattice value plus coarse noise over the cell indices, so
        // nearby cells run warm or cool together.
        const double heat = Lattice(bx, by, 51) * 0.6 + 0.4 * Noise(bx / 4.0, by / 4.0, 52, 2);
        Rgb c = Mix({40, 10, 8}, {150, 50, 16}, heat);
        // Brightest at a cell's centre, down to 75 percent at distance r.
        c = Scale(c, 0.75 + 0.25 * (1 - best / r));
        // Where the two nearest centres are within 2.5 pixels of being equally far, the pixel lies
        // on a border and is drawn dark.
        if (second - best < 2.5) c = {18, 6, 6};
        return Scale(c, Vignette(x, y, 0.6));
    });
    return s;
}

// 5: concentric ripples in indigo and magenta.
Surface Ripples() {
    Surface s(kWidth, kHeight);
    Paint(s, [](int x, int y) {
        // Two ripple centres; the wave stays from 0 to 1, since each sine adds at most ±0.25.
        const double d1 = std::hypot(x - 180.0, y - 140.0), d2 = std::hypot(x - 500.0, y - 360.0);
        const double wave = 0.5 + 0.25 * std::sin(d1 / 11.0) + 0.25 * std::sin(d2 / 14.0);
        Rgb c = Mix({20, 16, 60}, {90, 30, 110}, wave * 0.7 + 0.3 * Noise(x / 200.0, y / 200.0, 61));
        return Scale(c, Vignette(x, y, 0.5));
    });
    return s;
}

// 6: the calm one behind the menus: slate blue with soft blurred lights.
Surface Calm() {
    Surface s(kWidth, kHeight);
    Paint(s, [](int x, int y) {
        // A diagonal gradient from top-left to bottom-right; x + y reaches 1118 at the last pixel.
        Rgb c = Mix({28, 36, 58}, {14, 18, 32}, (x + y) / 1120.0);
        // Noise minus 0.5 adds or removes up to half of (14, 16, 24).
        return Add(c, Scale({14, 16, 24}, Noise(x / 260.0, y / 260.0, 71, 3) - 0.5));
    });
    // Adds 22 faint glows at hashed places, with radius 30 to 89 and strength 0.10 to 0.19.
    for (int i = 0; i < 22; ++i) {
        const uint32_t h = Hash(7000 + static_cast<uint32_t>(i));
        Glow(s, h % kWidth, Hash(h) % kHeight, 30 + Hash(h + 1) % 60, {110, 140, 190},
             0.10 + (Hash(h + 2) % 10) / 100.0);
    }
    return s;
}

// --- sprite sheet ----------------------------------------------------------------------

// A light square with a darker pinwheel of four blades turning around its centre, lit from the
// top left; 16 pixels wide on the sprite sheet, larger on the icons.
void Block(Surface& s, int left, int top, Color light, Color dark, int size = 16) {
    // For even sizes the centre lies between pixels (7.5 at size 16), so u and v are never zero.
    const double mid = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = x - mid, v = y - mid;
            bool blade;
            // In each quadrant the blade takes the half on one side of a diagonal, the side
            // turning from quadrant to quadrant, which makes the pinwheel.
            if (u < 0 && v < 0)
                blade = -u > -v;
            else if (u >= 0 && v < 0)
                blade = -v > u;
            else if (u >= 0)
                blade = u > v;
            else
                blade = v > -u;
            Rgb c = FromColor(blade ? dark : light);
            // Top and left edges are lit, bottom and right shaded. The shade is set last, so the
            // top-right and bottom-left corner pixels take it.
            if (x == 0 || y == 0) c = Mix(FromColor(light), {255, 255, 255}, 0.45);
            if (x == size - 1 || y == size - 1) c = Scale(FromColor(dark), 0.7);
            s.SetPixel(left + x, top + y, ToColor(c));
        }
}

int TextWidth(TextRenderer& text, std::string_view s, int points) {
    // Adds the cell count of each character as NextChar advances at, then multiplies by the cell
    // width at that size.
    int cells = 0;
    for (size_t at = 0; at < s.size();)
        cells += TextRenderer::Cells(TextRenderer::NextChar(s, at));
    return cells * text.CellWidth(points);
}

// A label: the word centred on the panel colour, in a warm gold.
void Label(Surface& s, TextRenderer& text, int id, std::string_view word, int points, Color colour) {
    const clsSP::Rect r = clsSP::TextureRect(id);
    // The label is drawn on a separate surface of the rectangle's size and copied into place,
    // centred with integer halves.
    s.FillRect(r.x, r.y, r.w, r.h, kPanel);
    Surface cell(r.w, r.h);
    cell.FillRect(0, 0, r.w, r.h, kPanel);
    text.Draw(cell, word, (r.w - TextWidth(text, word, points)) / 2, (r.h - text.LineHeight(points)) / 2,
              points, colour);
    s.Blit(cell, 0, 0, r.w, r.h, r.x, r.y);
}

// An emblem: a medal with a ribbon on black, its words below.
void Emblem(Surface& s, TextRenderer& text, int id, std::string_view line1, std::string_view line2,
            Rgb metal) {
    const clsSP::Rect r = clsSP::TextureRect(id);
    Surface e(r.w, r.h);
    e.FillRect(0, 0, r.w, r.h, {0, 0, 0});
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            // The medal is a disc of radius 15 centred at (50, 19), with a darker rim beyond 12.5.
            const double d = std::hypot(x - 50.0, y - 19.0);
            if (d < 15) {
                // Brighter toward the top left, clamped to 0.4 to 1.2 times the metal colour.
                const double light = 0.65 + 0.35 * ((50 - x) + (19 - y)) / 21.0;
                Rgb c = Scale(metal, std::clamp(light, 0.4, 1.2));
                if (d > 12.5) c = Scale(metal, 0.55);
                e.SetPixel(x, y, ToColor(c));
            }
        }
    // A star struck into the medal.
    for (int i = 0; i < 5; ++i) {
        // Five spokes start from straight up, 72 degrees apart and 8 pixels long, plotted in
        // quarter-pixel steps.
        const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / 5;
        for (double t = 0; t < 8; t += 0.25)
            e.SetPixel(int(std::lround(50 + t * std::cos(a))), int(std::lround(19 + t * std::sin(a))),
                       ToColor(Mix(metal, {255, 255, 255}, 0.7)));
    }
    // Thin lines one pixel inside the top and bottom edges.
    e.FillRect(1, 1, r.w - 2, 1, ToColor(Scale(metal, 0.6)));
    e.FillRect(1, r.h - 2, r.w - 2, 1, ToColor(Scale(metal, 0.6)));
    const Color words{240, 240, 240};
    // A single line is set at 10 points; two lines are set at 8 points, one under the other.
    if (line2.empty()) {
        text.Draw(e, line1, (r.w - TextWidth(text, line1, 10)) / 2, 38, 10, words);
    } else {
        text.Draw(e, line1, (r.w - TextWidth(text, line1, 8)) / 2, 35, 8, words);
        text.Draw(e, line2, (r.w - TextWidth(text, line2, 8)) / 2, 46, 8, words);
    }
    s.Blit(e, 0, 0, r.w, r.h, r.x, r.y);
}

void Arrow(Surface& s) {
    const clsSP::Rect r = clsSP::TextureRect(clsSP::TEXTURE_ARROW);
    s.FillRect(r.x, r.y, r.w, r.h, kPanel);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The shaft fills rows 9 to 14 from x 3 to 12. The head narrows from 20 rows at x 12
            // to a point at x 21, and the whole arrow shades from gold to orange downward.
            const bool shaft = x >= 3 && x < 13 && y >= 9 && y < 15;
            const bool head = x >= 12 && x < 22 && std::abs(y - 11.5) <= (21.5 - x);
            if (shaft || head)
                s.SetPixel(r.x + x, r.y + y, ToColor(Mix({255, 230, 80}, {230, 140, 20}, y / 24.0)));
        }
}

// The light and dark colour of the block textures 1 to 8.
constexpr std::array<std::array<Color, 2>, 8> kBlocks{{
    {{{192, 192, 192}, {128, 128, 128}}},
    {{{0, 128, 255}, {0, 0, 128}}},
    {{{255, 0, 255}, {128, 0, 128}}},
    {{{0, 255, 0}, {0, 128, 0}}},
    {{{255, 0, 0}, {128, 0, 0}}},
    {{{0, 255, 255}, {0, 128, 128}}},
    {{{255, 255, 0}, {128, 128, 0}}},
    {{{128, 128, 128}, {0, 0, 0}}},
}};

void TextureBlock(Surface& s, int id, int left, int top, int size = 16) {
    // id must be 1 to 8, since it picks kBlocks[id - 1] unchecked.
    const auto& colours = kBlocks[static_cast<size_t>(id - 1)];
    Block(s, left, top, colours[0], colours[1], size);
}

Surface SpriteSheet(TextRenderer& text) {
    // Filled with magenta first, so every part not drawn below keeps that colour.
    Surface s(432, 122);
    s.FillRect(0, 0, 432, 122, kMagenta);
    // Textures 1 to 8 are the block colours, drawn at the rectangles clsSP gives.
    for (int id = 1; id <= 8; ++id) {
        const clsSP::Rect r = clsSP::TextureRect(id);
        TextureBlock(s, id, r.x, r.y);
    }
    const Color gold{255, 204, 64};
    Label(s, text, clsSP::TEXTURE_NEXT, "NEXT", 13, {120, 220, 255});
    Label(s, text, clsSP::TEXTURE_LEVEL, "LEVEL", 8, gold);
    Label(s, text, clsSP::TEXTURE_HAZARD, "HAZARD", 8, gold);
    Label(s, text, clsSP::TEXTURE_SCORE, "SCORE", 8, gold);
    Label(s, text, clsSP::TEXTURE_MODE, "MODE", 8, gold);
    Label(s, text, clsSP::TEXTURE_LINE, "LINE", 8, gold);
    Label(s, text, clsSP::TEXTURE_WIN, "WIN", 8, gold);
    Emblem(s, text, clsSP::TEXTURE_300, "Total x300", "", {205, 127, 50});
    Emblem(s, text, clsSP::TEXTURE_350, "Total x350", "", {200, 200, 210});
    Emblem(s, text, clsSP::TEXTURE_400, "Total x400", "", {240, 200, 60});
    Emblem(s, text, clsSP::TEXTURE_TETRA, "7-tetra", "", {80, 200, 255});
    Emblem(s, text, clsSP::TEXTURE_DROP, "Drop1000", "", {120, 230, 120});
    // The only emblem with two lines of words.
    Emblem(s, text, clsSP::TEXTURE_STEP, "Each One", "step", {230, 120, 230});
    Emblem(s, text, clsSP::TEXTURE_MAX, "Max Hazard", "", {255, 90, 70});
    Arrow(s);
    return s;
}

// --- desktop icon ---------------------------------------------------------------------

// The icons' background, saved transparent: a colour no block has, not even at its edges.
constexpr Color kIconClear{1, 2, 3};

// A T falling onto a stack, drawn from the game's own blocks on a 4 x 4 grid and centred.
Surface Icon(int size) {
    // Each digit is a block texture id and each '.' is empty.
    constexpr std::array<std::string_view, 4> kRows{".3..", "333.", "2.77", "2277"};
    // Cells get size / 4 pixels and the remainder is split into margins: size 22 gives cells of 5
    // and a margin of 1.
    const int cell = size / 4, margin = (size - 4 * cell) / 2;
    Surface s(size, size);
    s.FillRect(0, 0, size, size, kIconClear);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (const char c = kRows[static_cast<size_t>(row)][static_cast<size_t>(col)]; c != '.')
                TextureBlock(s, c - '0', margin + col * cell, margin + row * cell, cell);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    // The output folder comes from the first argument.
    const std::string folder = argc > 1 ? argv[1] : std::string("assets");
    TextRenderer text;
    // ok is combined after each save, so one failure doesn't stop the other files from being
    // written.
    bool ok = SpriteSheet(text).SaveBmp24(folder + "/sprite.bmp");
    const std::array<std::function<Surface()>, 7> walls{Starfield, Hills,   Triangles, Aurora,
                                                        Honeycomb, Ripples, Calm};
    for (size_t i = 0; i < walls.size(); ++i)
        ok = walls[i]().SaveJpg(folder + "/wallpaper" + std::to_string(i) + ".jpg", 90) && ok;
    std::error_code ec;
    // An error here is ignored; it shows up as the icon saves failing.
    std::filesystem::create_directories(folder + "/icons", ec);
    // The sizes desktops ask for.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        ok = Icon(size).SavePng(folder + "/icons/falkrim-" + std::to_string(size) + ".png", kIconClear) && ok;
    // Any failed file gives exit code 1.
    if (!ok) std::fprintf(stderr, "make_art: could not write every file into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
