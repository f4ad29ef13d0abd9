// Header parsing of JPEG, BMP and PNG pictures for their size.
#include "host/PictureSize.h"

#include <cstdint>
#include <cstdlib>

namespace {

uint32_t Be16(std::span<const unsigned char> b, size_t at) {
    return uint32_t{b[at]} << 8 | b[at + 1];
}
uint32_t Be32(std::span<const unsigned char> b, size_t at) {
    return Be16(b, at) << 16 | Be16(b, at + 2);
}
uint32_t Le16(std::span<const unsigned char> b, size_t at) {
    return uint32_t{b[at + 1]} << 8 | b[at];
}
uint32_t Le32(std::span<const unsigned char> b, size_t at) {
    return Le16(b, at + 2) << 16 | Le16(b, at);
}

enum class JpegWalk { Stopped, End, Broken };

// Walks a JPEG's marker segments from the start and calls visit(marker, position) for each one
// with a length, until visit returns true. Past a scan header, entropy-coded data may hold 0xFF
// only before a zero byte or a restart marker; the next marker ends it. Garbage behind a valid
// header breaks these rules within a few hundred bytes, and a file cut short never reaches the
// end marker.
template <typename Visit> JpegWalk WalkJpeg(std::span<const unsigned char> b, Visit visit) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return JpegWalk::Broken;
    size_t at = 2;
    while (at + 1 < b.size()) {
        if (b[at] != 0xff) return JpegWalk::Broken;
        const unsigned char marker = b[at + 1];
        if (marker == 0xd9) return JpegWalk::End;
        if (marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0x00 || at + 4 > b.size()) return JpegWalk::Broken;
        if (visit(marker, at)) return JpegWalk::Stopped;
        const uint32_t length = Be16(b, at + 2);
        if (length < 2) return JpegWalk::Broken;
        at += 2 + length;
        if (marker != 0xda) continue;
        while (at + 1 < b.size() &&
               (b[at] != 0xff || b[at + 1] == 0x00 || (b[at + 1] >= 0xd0 && b[at + 1] <= 0xd7)))
            at += b[at] == 0xff ? 2 : 1;
    }
    return JpegWalk::Broken;
}

} // namespace

std::optional<PictureSize::Size> PictureSize::Read(std::span<const unsigned char> bytes) {
    if (auto s = Png(bytes)) return s;
    if (auto s = Bmp(bytes)) return s;
    return Jpeg(bytes);
}

bool PictureSize::Acceptable(std::span<const unsigned char> bytes) {
    const auto s = Read(bytes);
    if (!s || s->width <= 0 || s->height <= 0 || static_cast<long long>(s->width) * s->height > MAX_PIXELS)
        return false;
    if (Png(bytes)) return PngComplete(bytes);
    if (Bmp(bytes)) return BmpComplete(bytes, *s);
    return JpegComplete(bytes);
}

std::optional<PictureSize::Size> PictureSize::Png(std::span<const unsigned char> b) {
    static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 24) return std::nullopt;
    for (size_t i = 0; i < sizeof signature; ++i)
        if (b[i] != signature[i]) return std::nullopt;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
    const uint32_t w = Be32(b, 16), h = Be32(b, 20);
    if (w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
    return Size{static_cast<int>(w), static_cast<int>(h)};
}

// Chunks are a length, a type, the data and a check value, up to the chunk named IEND.
bool PictureSize::PngComplete(std::span<const unsigned char> b) {
    size_t at = 8;
    while (b.size() - at >= 12) {
        const uint32_t length = Be32(b, at);
        if (length > b.size() - at - 12) return false;
        const bool end = b[at + 4] == 'I' && b[at + 5] == 'E' && b[at + 6] == 'N' && b[at + 7] == 'D';
        if (end) return true;
        at += 12 + length;
    }
    return false;
}

// Uncompressed rows take a known number of bytes; a file shorter than its rows is cut short.
bool PictureSize::BmpComplete(std::span<const unsigned char> b, Size size) {
    if (b.size() < 34 || Le32(b, 14) == 12) return true; // the old header has no compression field
    const uint32_t compression = Le32(b, 30);
    if (compression != 0 && compression != 3) return true; // run lengths: the decoder checks them
    const uint64_t bits = Le16(b, 28);
    const uint64_t stride = (bits * static_cast<uint64_t>(size.width) + 31) / 32 * 4;
    return Le32(b, 10) + stride * static_cast<uint64_t>(size.height) <= b.size();
}

std::optional<PictureSize::Size> PictureSize::Bmp(std::span<const unsigned char> b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const uint32_t header = Le32(b, 14);
    if (header == 12) return Size{static_cast<int>(Le16(b, 18)), static_cast<int>(Le16(b, 20))};
    // Later headers keep signed 32-bit sizes; a negative height means top-down rows.
    const auto w = static_cast<int32_t>(Le32(b, 18));
    const auto h = static_cast<int32_t>(Le32(b, 22));
    if (w <= 0 || h == INT32_MIN) return std::nullopt;
    return Size{w, std::abs(h)};
}

std::optional<PictureSize::Size> PictureSize::Jpeg(std::span<const unsigned char> b) {
    std::optional<Size> size;
    WalkJpeg(b, [&](unsigned char marker, size_t at) {
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (!frame) return false;
        if (at + 9 <= b.size())
            size = Size{static_cast<int>(Be16(b, at + 7)), static_cast<int>(Be16(b, at + 5))};
        return true;
    });
    return size;
}

bool PictureSize::JpegComplete(std::span<const unsigned char> b) {
    return WalkJpeg(b, [](unsigned char, size_t) { return false; }) == JpegWalk::End;
}
