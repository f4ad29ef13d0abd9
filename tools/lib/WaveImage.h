// WaveImage: a mono 16-bit PCM wave file image built from samples.
#pragma once

#include <cstdint>
#include <vector>

// The plain RIFF WAVE form with a "fmt " chunk of 16 bytes and one "data" chunk, as the sound
// archive stores it; used by the program that makes the archive and by tests.
class WaveImage {
  public:
    static std::vector<uint8_t> FromSamples(const std::vector<int16_t>& samples, int32_t rate);
};
