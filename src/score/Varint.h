// Varint: unsigned numbers in seven-bit groups, low group first, as the replay file stores them.
#pragma once

#include <cstdint>
#include <string>

struct Varint {
    static void Put(std::string& out, uint32_t value) {
        while (value >= 0x80) {
            out.push_back(static_cast<char>((value & 0x7F) | 0x80));
            value >>= 7;
        }
        out.push_back(static_cast<char>(value));
    }

    // At most five bytes, and no more bits than 32; false when the bytes end inside.
    static bool Get(const std::string& in, size_t& at, uint32_t& value) {
        value = 0;
        for (int shift = 0; shift < 35 && at < in.size(); shift += 7) {
            const auto byte = static_cast<uint8_t>(in[at++]);
            if (shift == 28 && byte > 0x0F) return false;
            value |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
};
