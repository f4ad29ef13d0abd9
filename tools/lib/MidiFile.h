// MidiFile: the notes of a standard MIDI file, timed in seconds, for drawing and checking tunes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

// Reads formats 0 and 1 with a metrical division, following every tempo change. A note runs from
// its note-on to the matching note-off (or note-on of velocity 0) on the same channel and key.
class MidiFile {
  public:
    struct Note {
        double start = 0; // seconds
        double end = 0;
        uint8_t channel = 0; // 0 to 15; 9 is General MIDI's percussion
        uint8_t key = 0;
        uint8_t velocity = 0;
        int track = 0;
    };

    // Nothing when the bytes are no MIDI file this reader understands.
    static std::optional<MidiFile> Read(std::span<const unsigned char> bytes);

    const std::vector<Note>& Notes() const { return notes_; }
    // Where the last track ends, in seconds: the length of one pass through the tune.
    double Length() const { return length_; }
    // The first tempo in beats a minute, 120 when the file names none.
    double Tempo() const { return tempo_; }
    // The first time signature, beats per bar and the beat's note value (4 for a quarter).
    int BeatsPerBar() const { return beatsPerBar_; }
    int BeatUnit() const { return beatUnit_; }
    // The first key signature: sharps above 0, flats below; and whether it is minor.
    int KeySharps() const { return keySharps_; }
    bool Minor() const { return minor_; }
    // The first program (General MIDI instrument, 0 to 127) of each channel that names one.
    const std::map<int, int>& Programs() const { return programs_; }
    // Seconds at a given tick (a quarter note is Division() ticks).
    double SecondsAt(uint64_t tick) const;
    int Division() const { return division_; }

  private:
    struct TempoChange {
        uint64_t tick;
        uint32_t microsPerQuarter;
    };
    struct RawNote {
        uint64_t start, end;
        uint8_t channel, key, velocity;
        int track;
    };
    bool ReadTrack(std::span<const unsigned char> data, int track, std::vector<RawNote>& notes,
                   uint64_t& endTick);

    int division_ = 96;
    std::vector<TempoChange> tempos_;
    std::vector<Note> notes_;
    double length_ = 0;
    double tempo_ = 120;
    int beatsPerBar_ = 4;
    int beatUnit_ = 4;
    int keySharps_ = 0;
    bool minor_ = false;
    std::map<int, int> programs_;
};
