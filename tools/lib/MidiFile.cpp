// Reading standard MIDI files into timed notes.
#include "lib/MidiFile.h"

#include <algorithm>
#include <map>

namespace {

// Reads a big-endian unsigned value of one to four bytes starting at at, with no bounds check, so
// every caller checks first. Example: bytes 01 E0 read as two bytes give 480.
uint32_t Big(std::span<const unsigned char> d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | d[at + static_cast<size_t>(i)];
    return v;
}

// A variable-length quantity; false when it runs past the end.
bool Vlq(std::span<const unsigned char> d, size_t& at, uint32_t& value) {
    // Seven bits come from each byte, and a set high bit means another byte follows. Example: 81
    // 00 gives 128. At most four bytes are read, so a fourth byte still flagged to continue fails.
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= d.size()) return false;
        const unsigned char b = d[at++];
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

} // namespace

std::optional<MidiFile> MidiFile::Read(std::span<const unsigned char> bytes) {
    // Needs the whole 14-byte header: the fixed tag, a header length of at least 6, then format,
    // track count and division as 16-bit fields.
    if (bytes.size() < 14 || Big(bytes, 0, 4) != 0x4D546864 || Big(bytes, 4, 4) < 6) return std::nullopt;
    MidiFile midi;
    const uint32_t format = Big(bytes, 8, 2);
    const uint32_t tracks = Big(bytes, 10, 2);
    const uint32_t division = Big(bytes, 12, 2);
    // Only formats 0 and 1 with a ticks-per-quarter division are accepted; a set top bit in the
    // division is refused.
    if (format > 1 || division == 0 || (division & 0x8000)) return std::nullopt;
    midi.division_ = static_cast<int>(division);
    // Tracks start right after the header chunk, whose declared length may exceed 6.
    size_t at = 8 + Big(bytes, 4, 4);
    std::vector<RawNote> raw;
    uint64_t endTick = 0;
    // Exactly as many tracks as the header names are read. Bytes after them are ignored, and a
    // missing or truncated track fails the whole file.
    for (uint32_t t = 0; t < tracks; ++t) {
        if (at + 8 > bytes.size() || Big(bytes, at, 4) != 0x4D54726B) return std::nullopt;
        const size_t length = Big(bytes, at + 4, 4);
        // Written as a subtraction so a huge declared length cannot overflow; the check above
        // already ensures at + 8 fits.
        if (length > bytes.size() - at - 8) return std::nullopt;
        if (!midi.ReadTrack(bytes.subspan(at + 8, length), static_cast<int>(t), raw, endTick))
            return std::nullopt;
        at += 8 + length;
    }
    // Each track appends its tempo changes in its own order, so they are sorted by tick. The
    // stable sort keeps changes at the same tick in track order, and the last of them is the one
    // SecondsAt goes on with.
    std::stable_sort(midi.tempos_.begin(), midi.tempos_.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // Microseconds per quarter become beats a minute: 500000 gives 120.
    if (!midi.tempos_.empty()) midi.tempo_ = 60'000'000.0 / midi.tempos_.front().microsPerQuarter;
    // Ticks become seconds only now, once the tempo changes of every track are known.
    for (const RawNote& n : raw)
        midi.notes_.push_back(
            {midi.SecondsAt(n.start), midi.SecondsAt(n.end), n.channel, n.key, n.velocity, n.track});
    std::sort(midi.notes_.begin(), midi.notes_.end(),
              [](const Note& a, const Note& b) { return a.start < b.start; });
    // The length reaches the latest end-of-track tick, even when that lies past the last note.
    midi.length_ = midi.SecondsAt(endTick);
    return midi;
}

bool MidiFile::ReadTrack(std::span<const unsigned char> d, int track, std::vector<RawNote>& notes,
                         uint64_t& endTick) {
    // Open notes are kept in the order they began, so a note-off closes the oldest one first.
    std::map<int, std::vector<size_t>> sounding; // channel * 128 + key -> open notes
    uint64_t tick = 0;
    size_t at = 0;
    unsigned char status = 0;
    while (at < d.size()) {
        uint32_t delta = 0;
        // A delta must be followed by at least one byte of event.
        if (!Vlq(d, at, delta) || at >= d.size()) return false;
        tick += delta;
        // A data byte here means running status: the previous status is reused.
        if (d[at] & 0x80) status = d[at++];
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            unsigned char type = 0;
            if (status == 0xFF) {
                if (at >= d.size()) return false;
                type = d[at++];
            }
            uint32_t length = 0;
            // The length is checked against what remains, so the reads below stay in bounds.
            if (!Vlq(d, at, length) || length > d.size() - at) return false;
            // A tempo of zero is ignored.
            if (status == 0xFF && type == 0x51 && length == 3 && Big(d, at, 3) > 0)
                tempos_.push_back({tick, Big(d, at, 3)});
            // Only signatures at tick 0 count. The second byte is a power of two, capped at 6, so
            // 3 gives a beat unit of 8.
            if (status == 0xFF && type == 0x58 && length >= 2 && tick == 0) {
                beatsPerBar_ = d[at];
                beatUnit_ = 1 << std::min<int>(d[at + 1], 6);
            }
            if (status == 0xFF && type == 0x59 && length == 2 && tick == 0) {
                keySharps_ = static_cast<signed char>(d[at]);
                minor_ = d[at + 1] != 0;
            }
            at += length;
            // End of track stops reading, and any later bytes in the chunk are skipped.
            if (status == 0xFF && type == 0x2F) break;
            status = 0; // running status does not survive a meta or system event
            continue;
        }
        // A data byte with no status to run on fails the track.
        if (!status) return false;
        const int kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (at + static_cast<size_t>(dataBytes) > d.size()) return false;
        const unsigned char channel = status & 0x0F;
        const unsigned char key = d[at];
        const unsigned char velocity = dataBytes == 2 ? d[at + 1] : 0;
        at += static_cast<size_t>(dataBytes);
        const int id = channel * 128 + key;
        // For a program change the first data byte is the program; try_emplace keeps the first one
        // per channel across all tracks.
        if (kind == 0xC0) programs_.try_emplace(channel, key);
        if (kind == 0x90 && velocity > 0) {
            // A new note starts with its end equal to its start, so one that is never closed keeps
            // zero length.
            sounding[id].push_back(notes.size());
            notes.push_back({tick, tick, channel, key, velocity, track});
        } else if ((kind == 0x80 || kind == 0x90) && !sounding[id].empty()) {
            notes[sounding[id].front()].end = tick;
            sounding[id].erase(sounding[id].begin());
        }
    }
    // endTick keeps the largest track end seen so far across the tracks.
    endTick = std::max(endTick, tick);
    return true;
}

// Sums each tempo segment before the tick, then adds the rest at the last tempo; 500000
// microseconds a quarter holds until the first change. Example: with division 96 and a change to
// 250000 at tick 96, tick 192 gives 0.5 + 0.25 = 0.75 seconds.
double MidiFile::SecondsAt(uint64_t tick) const {
    double seconds = 0;
    uint64_t from = 0;
    uint32_t micros = 500000;
    for (const TempoChange& change : tempos_) {
        // Changes at or after the tick add nothing, and since tempos_ is sorted, no later one can
        // either.
        if (change.tick >= tick) break;
        seconds += static_cast<double>(change.tick - from) * micros / 1e6 / division_;
        from = change.tick;
        micros = change.microsPerQuarter;
    }
    return seconds + static_cast<double>(tick - from) * micros / 1e6 / division_;
}
