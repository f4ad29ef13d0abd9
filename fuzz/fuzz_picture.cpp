// Fuzz target: picture loading (header check, decoding, conversion) and the halftone stretch.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "host/PictureSize.h"
#include "host/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    PictureSize::Read(bytes);
    const auto picture = Surface::Load(bytes);
    if (!picture) return 0;
    // Whatever the header claimed, what was decoded stays within the pixel limit.
    if (static_cast<long long>(picture->Width()) * picture->Height() > PictureSize::MAX_PIXELS) std::abort();
    Surface wall(32, 24);
    wall.StretchHalftone(*picture, 0, 0, 32, 24);
    return 0;
}
