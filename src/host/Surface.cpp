// Software surfaces on SDL, all in the window surface's RGB888 format.
#include "host/Surface.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "host/PictureSize.h"
#include "host/RegularFile.h"

namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;
// Width of a block texture, the copy made most often.
constexpr int kBlock = 16;
// A wallpaper file larger than this is no wallpaper.
constexpr size_t kMaxPictureFile = 256 << 20;

uint32_t Pack(Color c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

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
                t.weights.push_back(static_cast<float>((std::min<double>(j + 1, hi) - std::max<double>(j, lo)) / scale));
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
}

Surface::Surface(SDL_Surface* adopted) : surface_(adopted) {}

Surface::Surface(Surface&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        SDL_FreeSurface(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
    }
    return *this;
}

Surface::~Surface() { SDL_FreeSurface(surface_); }

std::optional<Surface> Surface::Load(const std::string& path) {
    RegularFile::Error error = 0;
    const auto bytes = RegularFile::ReadWhole(path, kMaxPictureFile, error);
    if (!bytes) return std::nullopt;
    return Load(*bytes);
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

int Surface::Width() const { return surface_->w; }
int Surface::Height() const { return surface_->h; }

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
}

// Row by row with a plain fill, which the compiler turns into wide stores.
void Surface::FillRect(int x, int y, int w, int h, Color c) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, Width()), y1 = std::min(y + h, Height());
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t p = Pack(c);
    for (int row = y0; row < y1; ++row) std::fill_n(Row(row) + x0, x1 - x0, p);
}

void Surface::FillRect(int x, int y, int w, int h, Color outline, Color fill) {
    if (w <= 0 || h <= 0) return;
    FillRect(x, y, w, 1, outline);
    FillRect(x, y + h - 1, w, 1, outline);
    FillRect(x, y + 1, 1, h - 2, outline);
    FillRect(x + w - 1, y + 1, 1, h - 2, outline);
    FillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

// Each segment is drawn without its end point, which is where the next segment starts.
void Surface::Polyline(std::span<const Point> points, Color c) {
    for (size_t i = 1; i < points.size(); ++i) {
        int x = points[i - 1].x, y = points[i - 1].y;
        const int x1 = points[i].x, y1 = points[i].y;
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
    for (int y = y0; y < y1; ++y) {
        const uint8_t* cov = coverage + y * pitch;
        uint32_t* out = Row(dy + y) + dx;
        for (int x = x0; x < x1; ++x) {
            const uint32_t a = cov[x];
            if (a == 0) continue;
            const uint32_t p = out[x];
            const auto mix = [a](uint32_t fg, uint32_t bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
            out[x] = mix(c.r, p >> 16 & 0xff) << 16 | mix(c.g, p >> 8 & 0xff) << 8 | mix(c.b, p & 0xff);
        }
    }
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
    if (&src != this && w == kBlock) {
        // A whole block texture: rows of a fixed size, which the compiler copies inline.
        for (int j = 0; j < h; ++j) std::memcpy(Row(dy + j) + dx, src.Row(sy + j) + sx, kBlock * sizeof(uint32_t));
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

// Resamples along one axis, then the other, in floating point; runs once per picture at load.
// The pass that leaves the smaller picture in between goes first, so a very tall or very wide
// picture needs no more working memory than a square one.
void Surface::StretchHalftone(const Surface& src, int dx, int dy, int w, int h) {
    if (w <= 0 || h <= 0) return;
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

bool Surface::SavePng(const std::string& path) const { return IMG_SavePNG(surface_, path.c_str()) == 0; }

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
