// A 32-bit opaque drawing surface in the window's pixel format.
#pragma once

#include <string>

#include "host/Color.h"

struct SDL_Surface;

// Move-only owner of a software surface. Every surface of the game shares one pixel format,
// so copies between them are plain opaque copies.
class Surface {
public:
    Surface(int width, int height);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    int Width() const;
    int Height() const;

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Fills the rectangle clipped to the surface.
    void FillRect(int x, int y, int w, int h, Color c);
    // Copies the source rectangle unscaled to (dx, dy), clipped on both sides.
    void Blit(const Surface& src, int sx, int sy, int w, int h, int dx, int dy);

    // Writes the surface as a PNG picture; false when the file cannot be written.
    bool SavePng(const std::string& path) const;

private:
    friend class SdlHost;
    explicit Surface(SDL_Surface* adopted);
    SDL_Surface* surface_ = nullptr;
};
