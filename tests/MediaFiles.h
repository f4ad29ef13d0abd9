// Small media files made by the tests themselves: PCM waves and a MIDI tune.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/WaveImage.h"

namespace MediaFiles {

// Appends the characters of a text without its closing null, as the four-letter chunk tags "MThd"
// and "MTrk" need.
inline void PutText(std::vector<uint8_t>& out, const char* text) {
    for (; *text; ++text)
        out.push_back(static_cast<uint8_t>(*text));
}

// A mono 16-bit PCM wave file holding a sine tone.
inline std::vector<uint8_t> Wav(int milliseconds, double hertz = 440.0, int rate = 22050) {
    // The sample count is rate times milliseconds over 1000, computed in size_t before dividing:
    // 22050 Hz for 100 ms gives 2205 samples.
    std::vector<int16_t> samples(static_cast<size_t>(rate) * static_cast<size_t>(milliseconds) / 1000);
    // An amplitude of 8000 keeps every rounded sample well inside the int16_t range of plus or
    // minus 32767.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * 3.14159265358979 * hertz * i / rate)));
    return WaveImage::FromSamples(samples, rate);
}

// A one-track MIDI file: a tempo (microseconds per quarter note) and one short note.
inline std::vector<uint8_t> Midi(uint32_t microsPerQuarter = 500000) {
    // Standard MIDI track events, each preceded by a one-byte delta time (below 0x80, so one byte
    // is a whole variable-length quantity). The tempo meta event FF 51 03 takes the value as three
    // big-endian bytes, so anything above 24 bits is dropped. The note is key 60 at velocity 100
    // on channel 0, and FF 2F 00 ends the track. The list holds 22 bytes.
    const std::vector<uint8_t> events = {0x00,
                                         0xFF,
                                         0x51,
                                         0x03,
                                         static_cast<uint8_t>(microsPerQuarter >> 16),
                                         static_cast<uint8_t>(microsPerQuarter >> 8),
                                         static_cast<uint8_t>(microsPerQuarter),
                                         0x00,
                                         0xC0,
                                         0x00, // piano
                                         0x00,
                                         0x90,
                                         60,
                                         100, // note on
                                         0x60,
                                         0x80,
                                         60,
                                         0, // note off after 96 ticks (a quarter note)
                                         0x00,
                                         0xFF,
                                         0x2F,
                                         0x00}; // end of track
    std::vector<uint8_t> out;
    PutText(out, "MThd");
    // Header chunk: length 6, format 0, one track, 96 ticks per quarter note. The 0x60 delta is
    // therefore one quarter note, which at the default 500000 lasts half a second.
    const uint8_t header[] = {0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    out.insert(out.end(), header, header + sizeof header);
    PutText(out, "MTrk");
    // The track length is written as four big-endian bytes, so 22 event bytes give 0, 0, 0, 22.
    const uint32_t n = static_cast<uint32_t>(events.size());
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<uint8_t>(n >> shift));
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

inline void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Truncating makes the new bytes replace the whole of any longer earlier file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode returns the bytes unchanged; a file that does not open yields an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

// Text goes through the byte functions so it is stored byte for byte, with no line-end
// translation.
inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    Write(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::string ReadText(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = Read(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace MediaFiles
