// A built-in tune as the executable carries it: Ogg Vorbis decoded to 16-bit samples, with its loop.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Decoded as SDL_mixer decodes it (libvorbisfile, 16-bit signed, little-endian as on x86), so
// that tests can look at exactly what the game plays.
struct VorbisTune {
    // Nothing when the bytes are no Ogg Vorbis stream.
    static std::optional<VorbisTune> Decode(std::span<const unsigned char> bytes);

    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved
    // The loop in frames, from the LOOPSTART and LOOPLENGTH comments; -1 when a comment is missing.
    int64_t loopStart = -1;
    int64_t loopLength = -1;

    int64_t Frames() const { return channels ? static_cast<int64_t>(samples.size()) / channels : 0; }
};
