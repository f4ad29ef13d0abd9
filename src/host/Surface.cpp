// Software surfaces on SDL, all in the window surface's RGB888 format.
#include "host/Surface.h"

#include <SDL.h>
#include <SDL_image.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <utility>
#include <vector>

#include "host/MappedFile.h"
#include "host/PictureSize.h"

namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;
// Width of a block texture, the copy made most often.
constexpr int kBlock = 16;
// Rows at least this many pixels wide are worth the call of the library's fill.
constexpr int kWideFill = 32;
// The library's fill writes wide characters, which are 32-bit pixels on Linux; on Windows they
// are 16 bits wide, and every row is filled inline.
constexpr bool kWidePixels = sizeof(wchar_t) == sizeof(uint32_t);
// A wallpaper file larger than this is no wallpaper.
constexpr size_t kMaxPictureFile = 256 << 20;

uint32_t Pack(Color c) {
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

// fg weighted a / 255 over bg, each channel rounded. Red and blue are mixed side by side in
// one word, each in 16 bits of its own, and (v + 128) / 255 is found as (w + (w >> 8)) >> 8
// with w = v + 128, which is exact for every v up to 255 x 255.
uint32_t Mix(uint32_t fg, uint32_t bg, uint32_t a) {
    const uint32_t na = 255 - a;
    uint32_t rb = (fg & 0xff00ff) * a + (bg & 0xff00ff) * na + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    uint32_t g = (fg >> 8 & 0xff) * a + (bg >> 8 & 0xff) * na + 0x80;
    g = (g + (g >> 8)) >> 8;
    return rb | g << 8;
}

// A wide row goes to the C library's 32-bit fill, which picks the widest stores the processor has
// at run time (the build itself targets plain x86-64, whose 16-byte stores make a full-screen
// fill cost as much as a copy); a narrow one, such as a box's frame, is filled inline.
void FillRow(uint32_t* row, int n, uint32_t p) {
    if (!kWidePixels || n < kWideFill) {
        std::fill_n(row, n, p);
        return;
    }
    std::wmemset(reinterpret_cast<wchar_t*>(row), static_cast<wchar_t>(p), static_cast<size_t>(n));
}

// Most of a glyph is blank or solid, and those pixels need no mixing.
void BlendPixel(uint8_t a, uint32_t solid, uint32_t& out) {
    if (a == 0) return;
    out = a == 255 ? solid : Mix(solid, out, a);
}

#if defined(__SSE2__)
// Mix for four pixels at once, each channel in 16 bits of its own with the same rounding; a
// pixel of no coverage keeps every bit it had, as BlendPixel leaves it.
__m128i Mix4(__m128i solid, __m128i bg, uint32_t four) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a); // each pixel's coverage in all four of its bytes
    const __m128i full = _mm_set1_epi16(255), round = _mm_set1_epi16(128), by257 = _mm_set1_epi16(257);
    const __m128i fg = _mm_unpacklo_epi8(solid, zero);
    // (w + (w >> 8)) >> 8 is (w x 257) >> 16 for every w below 65536, one multiply here.
    const auto half = [&](__m128i a16, __m128i bg16) {
        const __m128i v =
            _mm_add_epi16(_mm_mullo_epi16(fg, a16), _mm_mullo_epi16(bg16, _mm_sub_epi16(full, a16)));
        return _mm_mulhi_epu16(_mm_add_epi16(v, round), by257);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(bg, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(bg, zero));
    const __m128i mixed = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0xffffff));
    const __m128i blank = _mm_cmpeq_epi32(a, zero);
    return _mm_or_si128(_mm_and_si128(blank, bg), _mm_andnot_si128(blank, mixed));
}
#endif

// One row of coverage over pixels from..to: four at a time where SSE2 is there, skipping blank
// runs and storing solid ones whole.
void BlendRow(const uint8_t* cov, uint32_t* out, int from, int to, uint32_t solid) {
    int x = from;
#if defined(__SSE2__)
    const __m128i solid4 = _mm_set1_epi32(static_cast<int>(solid));
    for (; x + 4 <= to; x += 4) {
        uint32_t four = 0;
        std::memcpy(&four, cov + x, sizeof four);
        if (four == 0) continue;
        auto* at = reinterpret_cast<__m128i*>(out + x);
        _mm_storeu_si128(at, four == 0xffffffff ? solid4 : Mix4(solid4, _mm_loadu_si128(at), four));
    }
#endif
    for (; x < to; ++x)
        BlendPixel(cov[x], solid, out[x]);
}

// One output pixel's share of the source pixels along one axis.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

// Shrinking averages every source pixel the output pixel covers, by coverage; enlarging blends
// the two nearest source pixels.
std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        Tap& t = taps[static_cast<size_t>(i)];
        if (scale >= 1.0) {
            const double lo = i * scale, hi = (i + 1) * scale;
            t.first = static_cast<int>(lo);
            for (int j = t.first; j < from && j < hi; ++j)
                t.weights.push_back(
                    static_cast<float>((std::min<double>(j + 1, hi) - std::max<double>(j, lo)) / scale));
        } else {
            const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, from - 1.0);
            t.first = static_cast<int>(centre);
            const float f = static_cast<float>(centre - t.first);
            t.weights.push_back(1.0f - f);
            if (t.first + 1 < from) t.weights.push_back(f);
        }
    }
    return taps;
}

} // namespace

Surface::Surface(int width, int height)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFormat)) {
    if (!surface_) throw std::bad_alloc();
    SDL_FillRect(surface_, nullptr, 0);
    DrawnWhole();
}

Surface::Surface(SDL_Surface* adopted) : surface_(adopted) {
    DrawnWhole();
}

Surface::Surface(Surface&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {
    DrawnWhole();
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        SDL_FreeSurface(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        changed_.Clear();
        DrawnWhole();
    }
    return *this;
}

void Surface::Drawn(int x, int y, int w, int h) {
    static std::atomic<uint64_t> draws{0};
    lastDraw_ = draws.fetch_add(1, std::memory_order_relaxed) + 1;
    changed_.Add({x, y, w, h});
}

void Surface::DrawnWhole() {
    if (surface_) Drawn(0, 0, surface_->w, surface_->h);
}

Surface::~Surface() {
    SDL_FreeSurface(surface_);
}

std::optional<Surface> Surface::Load(const std::string& path) {
    // Mapped, not read: a file that is no picture costs only the header the check looks at.
    RegularFile::Error error = 0;
    const MappedFile file(path, kMaxPictureFile, error);
    if (file.Bytes().empty()) return std::nullopt;
    return Load(file.Bytes());
}

std::optional<Surface> Surface::Load(std::span<const unsigned char> bytes) {
    if (!PictureSize::Acceptable(bytes)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return std::nullopt;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, kFormat, 0);
    SDL_FreeSurface(decoded);
    if (!converted) return std::nullopt;
    return Surface(converted);
}

int Surface::Width() const {
    return surface_->w;
}
int Surface::Height() const {
    return surface_->h;
}

uint32_t* Surface::Row(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch);
}

Color Surface::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
    const uint32_t p = Row(y)[x];
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

void Surface::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
    Row(y)[x] = Pack(c);
    Drawn(x, y, 1, 1);
}

void Surface::FillRect(int x, int y, int w, int h, Color c) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, Width()), y1 = std::min(y + h, Height());
    if (x0 >= x1 || y0 >= y1) return;
    Drawn(x0, y0, x1 - x0, y1 - y0);
    const uint32_t p = Pack(c);
    for (int row = y0; row < y1; ++row)
        FillRow(Row(row) + x0, x1 - x0, p);
}

// One pass over the rows, each pixel written once with the colour the three steps leave there;
// a box with no inside has no rows of its own and takes the steps one by one.
void Surface::FillBevelledRect(int x, int y, int w, int h, Color outline, Color fill, Color topLeft,
                               Color bottomRight) {
    if (w <= 0 || h <= 0) {
        const Point left[] = {{x - 1, y + h}, {x - 1, y - 1}, {x + w, y - 1}};
        const Point right[] = {{x, y + h}, {x + w, y + h}, {x + w, y - 2}};
        Polyline(left, topLeft);
        Polyline(right, bottomRight);
        return;
    }
    const uint32_t frame = Pack(outline), inside = Pack(fill), light = Pack(topLeft),
                   shade = Pack(bottomRight);
    const int width = Width(), y0 = std::max(y - 1, 0), y1 = std::min(y + h + 1, Height());
    const int x0 = std::max(x - 1, 0), x1 = std::min(x + w + 1, width);
    if (x0 < x1 && y0 < y1) Drawn(x0, y0, x1 - x0, y1 - y0);
    for (int row = y0; row < y1; ++row) {
        uint32_t* const pixels = Row(row);
        // One pixel, or the span [from, to), of this row in one colour, clipped.
        const auto dot = [&](int at, uint32_t p) {
            if (at >= 0 && at < width) pixels[at] = p;
        };
        const auto span = [&](int from, int to, uint32_t p) {
            from = std::max(from, 0), to = std::min(to, width);
            if (from < to) FillRow(pixels + from, to - from, p);
        };
        if (row == y - 1) {
            span(x - 1, x + w, light);
        } else if (row == y + h) {
            dot(x - 1, light);
            span(x, x + w, shade);
        } else {
            dot(x - 1, light);
            if (row == y || row == y + h - 1 || w <= 2) {
                span(x, x + w, frame);
            } else {
                dot(x, frame);
                span(x + 1, x + w - 1, inside);
                dot(x + w - 1, frame);
            }
        }
        dot(x + w, shade);
    }
}

// Each segment is drawn without its end point, which is where the next segment starts.
// Level and upright segments, all a box frame has, are filled as one-pixel rectangles.
void Surface::Polyline(std::span<const Point> points, Color c) {
    for (size_t i = 1; i < points.size(); ++i) {
        int x = points[i - 1].x, y = points[i - 1].y;
        const int x1 = points[i].x, y1 = points[i].y;
        if (y == y1) {
            FillRect(std::min(x, x1 + 1), y, std::abs(x1 - x), 1, c);
            continue;
        }
        if (x == x1) {
            FillRect(x, std::min(y, y1 + 1), 1, std::abs(y1 - y), c);
            continue;
        }
        const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
        const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        int err = dx + dy;
        while (x != x1 || y != y1) {
            SetPixel(x, y, c);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
}

void Surface::BlendCoverage(const uint8_t* coverage, int w, int h, int pitch, int dx, int dy, Color c) {
    const int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
    const int x1 = std::min(w, surface_->w - dx), y1 = std::min(h, surface_->h - dy);
    if (x0 < x1 && y0 < y1) Drawn(dx + x0, dy + y0, x1 - x0, y1 - y0);
    const uint32_t solid = Pack(c);
    for (int y = y0; y < y1; ++y)
        BlendRow(coverage + y * pitch, Row(dy + y) + dx, x0, x1, solid);
}

// Both surfaces share one format, so a copy is one memory move per row; done here rather than
// through SDL, whose per-call set-up outweighs the copy of a 16 x 16 block.
void Surface::Blit(const Surface& src, int sx, int sy, int w, int h, int dx, int dy) {
    const auto clip = [&](int& from, int& to, int& size, int fromSize, int toSize) {
        const int shift = std::max({0, -from, -to});
        from += shift, to += shift, size -= shift;
        size = std::min({size, fromSize - from, toSize - to});
    };
    clip(sx, dx, w, src.Width(), Width());
    clip(sy, dy, h, src.Height(), Height());
    if (w <= 0 || h <= 0) return;
    Drawn(dx, dy, w, h);
    if (&src != this && w == kBlock) {
        // A whole block texture: rows of a fixed size, which the compiler copies inline.
        for (int j = 0; j < h; ++j)
            std::memcpy(Row(dy + j) + dx, src.Row(sy + j) + sx, kBlock * sizeof(uint32_t));
        return;
    }
    const size_t bytes = static_cast<size_t>(w) * sizeof(uint32_t);
    // Rows are moved bottom-up when a surface copies onto a lower part of itself.
    const bool upward = &src == this && dy > sy;
    for (int j = 0; j < h; ++j) {
        const int row = upward ? h - 1 - j : j;
        std::memmove(Row(dy + row) + dx, src.Row(sy + row) + sx, bytes);
    }
}

void Surface::BlitScaled(const Surface& src, int factor, int dx, int dy) {
    if (ScalePixels(src.surface_, {0, 0, src.Width(), src.Height()}, surface_, factor, dx, dy))
        Drawn(dx, dy, src.Width() * factor, src.Height() * factor);
}

// A factor of 2, the common one on today's screens, writes both rows of its squares at once,
// four pixels widened per step where the processor has SSE2 (every x86-64 has).
void Surface::DoubleRow(const uint32_t* in, int w, uint32_t* top, uint32_t* bottom) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= w; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i left = _mm_unpacklo_epi32(four, four), right = _mm_unpackhi_epi32(four, four);
        for (uint32_t* row : {top, bottom}) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * x), left);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * x + 4), right);
        }
    }
#endif
    for (; x < w; ++x)
        top[2 * x] = top[2 * x + 1] = bottom[2 * x] = bottom[2 * x + 1] = in[x];
}

// Other factors widen each source row once and copy it for the further rows of its squares.
bool Surface::ScalePixels(SDL_Surface* src, const ChangedArea::Rect& part, SDL_Surface* dst, int factor,
                          int dx, int dy) {
    const int w = src->w * factor, h = src->h * factor;
    if (factor < 1 || dx < 0 || dy < 0 || dx + w > dst->w || dy + h > dst->h) return false;
    const int x0 = std::max(part.x, 0), y0 = std::max(part.y, 0);
    const int x1 = std::min(part.x + part.w, src->w), y1 = std::min(part.y + part.h, src->h);
    if (x0 >= x1 || y0 >= y1) return true;
    if (src->format->format != dst->format->format || dst->format->BytesPerPixel != 4) {
        SDL_Rect from{x0, y0, x1 - x0, y1 - y0};
        SDL_Rect to{dx + x0 * factor, dy + y0 * factor, from.w * factor, from.h * factor};
        SDL_BlitScaled(src, &from, dst, &to);
        return true;
    }
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) return false;
    const auto row = [](SDL_Surface* s, int y) {
        return reinterpret_cast<uint32_t*>(static_cast<Uint8*>(s->pixels) +
                                           static_cast<ptrdiff_t>(y) * s->pitch);
    };
    const int left = dx + x0 * factor, width = (x1 - x0) * factor;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* in = row(src, y) + x0;
        uint32_t* first = row(dst, dy + y * factor) + left;
        if (factor == 2) {
            DoubleRow(in, x1 - x0, first, row(dst, dy + y * 2 + 1) + left);
            continue;
        }
        for (int x = 0; x < x1 - x0; ++x)
            std::fill_n(first + x * factor, factor, in[x]);
        for (int k = 1; k < factor; ++k)
            std::memcpy(row(dst, dy + y * factor + k) + left, first,
                        static_cast<size_t>(width) * sizeof(uint32_t));
    }
    if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
    return true;
}

// Resamples along one axis, then the other, in floating point; runs once per picture at load.
// The pass that leaves the smaller picture in between goes first, so a very tall or very wide
// picture needs no more working memory than a square one.
void Surface::StretchHalftone(const Surface& src, int dx, int dy, int w, int h) {
    if (w <= 0 || h <= 0) return;
    // Noted once, so that the pixels written one by one below find themselves noted already.
    const int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
    const int x1 = std::min(dx + w, Width()), y1 = std::min(dy + h, Height());
    if (x0 < x1 && y0 < y1) Drawn(x0, y0, x1 - x0, y1 - y0);
    const int sw = src.Width(), sh = src.Height();
    const std::vector<Tap> across = Taps(sw, w), down = Taps(sh, h);
    const bool rowsFirst = static_cast<long long>(sh) * w <= static_cast<long long>(h) * sw;
    const int midW = rowsFirst ? w : sw, midH = rowsFirst ? sh : h;
    std::vector<float> mid(static_cast<size_t>(midW) * midH * 3);
    // Each output pixel of a line, from the taps of its position along that line.
    const auto resample = [](int lines, const std::vector<Tap>& taps, auto read, auto write) {
        for (int line = 0; line < lines; ++line)
            for (int at = 0; at < static_cast<int>(taps.size()); ++at) {
                const Tap& t = taps[static_cast<size_t>(at)];
                float r = 0, g = 0, b = 0;
                for (size_t k = 0; k < t.weights.size(); ++k) {
                    const std::array<float, 3> p = read(line, t.first + static_cast<int>(k));
                    r += t.weights[k] * p[0], g += t.weights[k] * p[1], b += t.weights[k] * p[2];
                }
                write(line, at, r, g, b);
            }
    };
    const auto source = [&src](int x, int y) {
        const uint32_t p = src.Row(y)[x];
        return std::array<float, 3>{static_cast<float>(p >> 16 & 0xff), static_cast<float>(p >> 8 & 0xff),
                                    static_cast<float>(p & 0xff)};
    };
    const auto fromMid = [&](int x, int y) {
        const float* p = &mid[(static_cast<size_t>(y) * midW + x) * 3];
        return std::array<float, 3>{p[0], p[1], p[2]};
    };
    const auto toMid = [&](int x, int y, float r, float g, float b) {
        float* p = &mid[(static_cast<size_t>(y) * midW + x) * 3];
        p[0] = r, p[1] = g, p[2] = b;
    };
    const auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    const auto toTarget = [&](int x, int y, float r, float g, float b) {
        SetPixel(dx + x, dy + y, {channel(r), channel(g), channel(b)});
    };
    if (rowsFirst) {
        resample(
            sh, across, [&](int y, int x) { return source(x, y); },
            [&](int y, int x, float r, float g, float b) { toMid(x, y, r, g, b); });
        resample(
            w, down, [&](int x, int y) { return fromMid(x, y); },
            [&](int x, int y, float r, float g, float b) { toTarget(x, y, r, g, b); });
    } else {
        resample(
            sw, down, [&](int x, int y) { return source(x, y); },
            [&](int x, int y, float r, float g, float b) { toMid(x, y, r, g, b); });
        resample(
            h, across, [&](int y, int x) { return fromMid(x, y); },
            [&](int y, int x, float r, float g, float b) { toTarget(x, y, r, g, b); });
    }
}

bool Surface::SavePng(const std::string& path) const {
    return IMG_SavePNG(surface_, path.c_str()) == 0;
}

bool Surface::SavePng(const std::string& path, Color clear) const {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    const Uint32 key = SDL_MapRGB(argb->format, clear.r, clear.g, clear.b);
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if (row[x] == key) row[x] = 0;
    }
    const bool ok = IMG_SavePNG(argb, path.c_str()) == 0;
    SDL_FreeSurface(argb);
    return ok;
}

bool Surface::SaveJpg(const std::string& path, int quality) const {
    return IMG_SaveJPG(surface_, path.c_str(), quality) == 0;
}

bool Surface::SaveBmp24(const std::string& path) const {
    SDL_Surface* packed = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_BGR24, 0);
    if (!packed) return false;
    const bool ok = SDL_SaveBMP(packed, path.c_str()) == 0;
    SDL_FreeSurface(packed);
    return ok;
}
