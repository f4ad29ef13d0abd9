// Software surfaces on SDL, all in the window surface's RGB888 format.
#include "host/Surface.h"

#include <SDL.h>
#include <SDL_image.h>

#include <new>
#include <utility>

namespace {
constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;
}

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

int Surface::Width() const { return surface_->w; }
int Surface::Height() const { return surface_->h; }

Color Surface::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

void Surface::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
    auto* row = static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch;
    reinterpret_cast<Uint32*>(row)[x] = (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
}

void Surface::FillRect(int x, int y, int w, int h, Color c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(surface_, &r, SDL_MapRGB(surface_->format, c.r, c.g, c.b));
}

void Surface::Blit(const Surface& src, int sx, int sy, int w, int h, int dx, int dy) {
    SDL_Rect from{sx, sy, w, h};
    SDL_Rect to{dx, dy, w, h};
    SDL_BlitSurface(src.surface_, &from, surface_, &to);
}

bool Surface::SavePng(const std::string& path) const { return IMG_SavePNG(surface_, path.c_str()) == 0; }
