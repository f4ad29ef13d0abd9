// MCISound: wave images kept in memory and played through the host's sound from memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Entries 1 to 99, each a wave image with its play flags. One sound plays at a time: a new one
// replaces the one that plays. Any Index outside 1 to 99 makes a member do nothing.
class MCISound {
  public:
    MCISound() = default;
    ~MCISound(); // stops the sound that plays
    MCISound(const MCISound&) = delete;
    MCISound& operator=(const MCISound&) = delete;

    // Sets or clears the loop flag of an entry.
    void Looped(int32_t Index, bool isloop);
    // The lowest free entry number, 0 when all are in use.
    int32_t GetFreeNumber() const;
    // The entry's image becomes a copy of the first length bytes of data.
    void LoadFromBinary(int32_t Index, const std::vector<uint8_t>& data, int32_t length);
    // The entry's image becomes the whole file, when it exists and is not empty.
    void LoadFromFile(int32_t Index, const std::string& fPath);
    void SoundPlay(int32_t Index);
    void SoundStop();

    static constexpr int32_t MAX_ENTRY = 99;

  private:
    struct Entry {
        bool inUse = false;
        uint32_t flags = 0; // MediaLayer::SND_ASYNC, SND_MEMORY, SND_LOOP
        std::vector<uint8_t> image;
    };
    static bool Valid(int32_t Index) { return Index >= 1 && Index <= MAX_ENTRY; }
    void Load(int32_t Index, std::vector<uint8_t> image);

    std::array<Entry, MAX_ENTRY + 1> entries_{}; // entry 0 unused
};
