// The parts of a surface drawn on since the window was last given it.
#pragma once

#include <array>
#include <cstddef>
#include <span>

// A handful of rectangles that together cover every pixel drawn on, so that a present copies
// those parts rather than the whole frame. Rectangles inside others are not kept; past the
// handful, a new one joins the one it enlarges least, which may cover more than was drawn but
// never less.
class ChangedArea {
  public:
    struct Rect {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    static constexpr size_t kMost = 8;

    void Add(const Rect& r);
    void Clear() { count_ = 0; }
    std::span<const Rect> Rects() const { return {rects_.data(), count_}; }

  private:
    std::array<Rect, kMost> rects_{};
    size_t count_ = 0;
};
