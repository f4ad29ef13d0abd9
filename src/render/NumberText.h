// NumberText: a number right-aligned in a field of fixed width, formatted on the stack.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

// The number padded with blanks on the left to `columns` characters (a longer number is shown
// whole), after an optional prefix. Kept on the stack, so a frame full of numbers allocates
// nothing.
class NumberText {
  public:
    NumberText(int32_t value, int columns, const char* prefix = "") {
        const int n =
            std::snprintf(text_.data(), text_.size(), "%s%*d", prefix, columns, static_cast<int>(value));
        length_ = n < 0 ? 0 : std::min(static_cast<size_t>(n), text_.size() - 1);
    }
    operator std::string_view() const { return {text_.data(), length_}; }

  private:
    std::array<char, 32> text_{};
    size_t length_ = 0;
};
