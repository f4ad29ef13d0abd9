// A 32-bit opaque drawing surface in the window's pixel format.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/ChangedArea.h"
#include "host/Color.h"

struct SDL_Surface;

// Move-only owner of a software surface. Every surface of the game shares one pixel format,
// so copies between them are plain opaque copies.
class Surface {
  public:
    struct Point {
        int x = 0;
        int y = 0;
    };

    Surface(int width, int height);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    // Pictures (JPEG, BMP, PNG, ...) converted once to the common format; empty when the bytes
    // are missing, unreadable, no picture or unreasonably large.
    static std::optional<Surface> Load(const std::string& path);
    static std::optional<Surface> Load(std::span<const unsigned char> bytes);

    int Width() const;
    int Height() const;

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    // Drawing, clipped to the surface.
    void FillRect(int x, int y, int w, int h, Color c);
    // A bevelled box over the w x h rectangle: the outlined rectangle, then lines just outside it,
    // topLeft along its left and top and bottomRight along its bottom and right. The top-right
    // corner belongs to the right-hand line and the bottom-left corner to the left-hand one, so
    // boxes at a pitch of w + 2 touch exactly.
    void FillBevelledRect(int x, int y, int w, int h, Color outline, Color fill, Color topLeft,
                          Color bottomRight);
    // Lines from point to point, one pixel wide; the last point itself is not drawn.
    void Polyline(std::span<const Point> points, Color c);
    // Tints the colour into the w x h block at (dx, dy), weighted by each coverage byte (0..255).
    void BlendCoverage(const uint8_t* coverage, int w, int h, int pitch, int dx, int dy, Color c);

    // Copies the source rectangle unscaled to (dx, dy), clipped on both sides.
    void Blit(const Surface& src, int sx, int sy, int w, int h, int dx, int dy);
    // Stretches the whole source over the w x h rectangle at (dx, dy), averaging colours.
    void StretchHalftone(const Surface& src, int dx, int dy, int w, int h);
    // Enlarges the whole source by a whole factor, each pixel a sharp factor x factor square, to
    // (dx, dy); the enlarged picture must lie inside this surface, else nothing is drawn.
    void BlitScaled(const Surface& src, int factor, int dx, int dy);

    // Writes the surface as a picture file; false when the file cannot be written.
    bool SavePng(const std::string& path) const;
    // The same with every pixel of the colour `clear` transparent (a desktop icon's background).
    bool SavePng(const std::string& path, Color clear) const;
    bool SaveJpg(const std::string& path, int quality) const;
    bool SaveBmp24(const std::string& path) const;

    // The parts drawn on since the window was last given this surface, all of it when new. The
    // host notes when the window has them; showing a surface changes no pixel of it, so a const
    // one may be shown.
    std::span<const ChangedArea::Rect> Changes() const { return changed_.Rects(); }
    void ChangesShown() const { changed_.Clear(); }
    // The stamp of the latest draw on this surface, unique among the draws on all surfaces: while
    // it stays the same, nothing has drawn on the surface.
    uint64_t LastDraw() const { return lastDraw_; }

  private:
    friend class SdlHost;
    explicit Surface(SDL_Surface* adopted);
    // BlitScaled of a part of src between raw surfaces, so that the host can enlarge what changed
    // into the window's own surface: the part lands where it would if the whole of src were
    // enlarged to (dx, dy). False, drawing nothing, when that whole would not fit in dst.
    static bool ScalePixels(SDL_Surface* src, const ChangedArea::Rect& part, SDL_Surface* dst, int factor,
                            int dx, int dy);
    static void DoubleRow(const uint32_t* in, int w, uint32_t* top, uint32_t* bottom);
    uint32_t* Row(int y) const;
    // Notes a rectangle drawn on, clipped to the surface already.
    void Drawn(int x, int y, int w, int h);
    void DrawnWhole();

    SDL_Surface* surface_ = nullptr;
    mutable ChangedArea changed_;
    uint64_t lastDraw_ = 0;
};
