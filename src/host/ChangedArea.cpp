// The rectangles of a surface's changes, few and never short of what was drawn.
#include "host/ChangedArea.h"

#include <algorithm>
#include <limits>

namespace {

using Rect = ChangedArea::Rect;

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

Rect Union(const Rect& a, const Rect& b) {
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

long long Area(const Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

} // namespace

void ChangedArea::Add(const Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    const auto begin = rects_.begin(), end = begin + static_cast<std::ptrdiff_t>(count_);
    if (std::any_of(begin, end, [&](const Rect& kept) { return Contains(kept, r); })) return;
    count_ = static_cast<size_t>(
        std::remove_if(begin, end, [&](const Rect& kept) { return Contains(r, kept); }) - begin);
    if (count_ < kMost) {
        rects_[count_++] = r;
        return;
    }
    size_t best = 0;
    long long least = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < count_; ++i) {
        const long long growth = Area(Union(rects_[i], r)) - Area(rects_[i]);
        if (growth < least) least = growth, best = i;
    }
    // Taken out and added again, so that whatever the joined rectangle now covers goes.
    const Rect joined = Union(rects_[best], r);
    rects_[best] = rects_[--count_];
    Add(joined);
}
