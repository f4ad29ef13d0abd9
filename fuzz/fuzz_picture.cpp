// Fuzz target: picture loading (header check, decoding, conversion) and the halftone stretch.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "host/PictureSize.h"
#include "host/Surface.h"

namespace {
// A decode's cost grows with the picture the header claims, not with the input: a few bytes can
// claim 40 megapixels, which takes the decoder a good part of a second. Larger claims go through
// the header checks only, so the run keeps its pace; the game's own 640 x 480 is decoded.
constexpr long long kLargestDecoded = 1'000'000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    const auto claimed = PictureSize::Read(bytes);
    if (claimed && static_cast<long long>(claimed->width) * claimed->height > kLargestDecoded) {
        PictureSize::Acceptable(bytes);
        return 0;
    }
    const auto picture = Surface::Load(bytes);
    if (!picture) return 0;
    // Whatever the header claimed, what was decoded stays within the pixel limit.
    if (static_cast<long long>(picture->Width()) * picture->Height() > PictureSize::MAX_PIXELS) std::abort();
    Surface wall(32, 24);
    wall.StretchHalftone(*picture, 0, 0, 32, 24);
    return 0;
}
