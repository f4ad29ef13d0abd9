// MCIMusic: music files played by media command texts sent to the host.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Entries 1 to 99, each a music file under an alias: free -> (LoadFromFile) in use ->
// (MusicOpen) open -> (MusicPlay, MusicStop, queries) -> (MusicClose) free. Every command goes
// through SendCommand, which keeps the result code in LastError. A member that takes an Index
// outside 1 to 99 sends nothing and returns false, -1, empty text or nothing.
class MCIMusic {
  public:
    MCIMusic() = default;
    ~MCIMusic(); // closes every open entry
    MCIMusic(const MCIMusic&) = delete;
    MCIMusic& operator=(const MCIMusic&) = delete;

    // Queries about the entry last opened or played (CurrentIndex); -1 or empty when none.
    int32_t GetCurrentIndex() const { return currentIndex_; }
    int32_t music_Length();
    int32_t music_Tempo(); // MIDI files only
    std::string music_Status();
    bool music_IsPlaying();
    int32_t music_Position();

    static constexpr int32_t TIMEFORMAT_CTIME = 0; // milliseconds
    static constexpr int32_t TIMEFORMAT_MTIME = 1; // song pointer

    // Entries.
    int32_t GetFreeNumber() const;
    bool ChangeAlias(int32_t Index, const std::string& mAlias);
    void LoadFromFile(int32_t Index, const std::string& fPath);
    // The entry becomes the tune carried in the executable under that name (opened as type builtin).
    void LoadBuiltIn(int32_t Index, const std::string& name);
    // A path holding a double quote is refused with ERR_BAD_FILE_NAME: it would change the command.
    bool MusicOpen(int32_t Index); // an entry not in use clears LastError
    // With repeat the track starts again at its end by itself, until it is stopped.
    bool MusicPlay(int32_t Index, bool repeat = false);
    bool MusicStop(int32_t Index);
    bool MusicClose(int32_t Index);
    bool SetTimeFormat(int32_t Index, int32_t modes);

    // The host's text for LastError; empty when it is 0.
    std::string MCIError() const;
    uint32_t LastError() const { return lastError_; }

    static constexpr int32_t MAX_ENTRY = 99;
    static constexpr uint8_t KIND_MIDI = 1;
    static constexpr uint8_t KIND_OTHER = 2;

  private:
    enum class Query { Position, Mode, Tempo, Length };
    struct Entry {
        bool inUse = false;
        bool open = false;
        uint8_t kind = 0;
        bool builtIn = false;
        std::string path;
        std::string alias;
    };

    static bool Valid(int32_t Index) { return Index >= 1 && Index <= MAX_ENTRY; }
    Entry& At(int32_t Index) { return entries_[static_cast<size_t>(Index)]; }
    // Whether the entry is open; one that is not sends nothing and clears LastError.
    bool Ready(int32_t Index);
    std::string OpenText(const Entry& entry) const;
    void Take(int32_t Index, const std::string& path, bool builtIn);
    // Sends one command; the reply text, cut at the reply buffer's length.
    std::string SendCommand(const std::string& command);
    std::string QueryCurrent(Query query);
    int32_t NumberOf(const std::string& reply) const;

    std::array<Entry, MAX_ENTRY + 1> entries_{}; // entry 0 unused
    int32_t currentIndex_ = 0;
    uint32_t lastError_ = 0;
};
