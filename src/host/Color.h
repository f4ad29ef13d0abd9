// An opaque (red, green, blue) colour as the screens name them.
#pragma once

#include <cstdint>

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    friend constexpr bool operator==(const Color&, const Color&) = default;
};
