// clsBGM: the sound player, with the eleven sound effects and the background music slots.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "sound/MCIMusic.h"
#include "sound/MCISound.h"

// Created once at start-up: the effects come from "sound.dat" in the program folder and the music
// files from the "BGM" section of "falKRIM.ini" in the data folder (G_Basic::DataPath). Frequent sounds
// (move, turn, land) are held back for a while after a sound with a hold time so they do not cut it off.
// Music does not repeat by itself: callers ask for it again and again, and it restarts once it has ended.
// A slot the settings leave empty plays its built-in tune (unless "BuiltIn=0" in the "BGM" section),
// which loops seamlessly while its slot is chosen and plays once in the cycle through tracks A to G.
class clsBGM {
  public:
    // Loads the effects from the program folder appPath and opens the music that the settings
    // file in dataPath names (both end in '/'); the short form takes dataPath from G_Basic.
    clsBGM(const std::string& appPath, const std::string& dataPath);
    explicit clsBGM(const std::string& appPath);
    ~clsBGM();
    clsBGM(const clsBGM&) = delete;
    clsBGM& operator=(const clsBGM&) = delete;

    // Sound ids.
    static constexpr int32_t SOUND_CLEAR = 0;
    static constexpr int32_t SOUND_OVER = 1;
    static constexpr int32_t SOUND_LINEUP = 2;
    static constexpr int32_t SOUND_TETRA = 3;
    static constexpr int32_t SOUND_LEVELUP = 4;
    static constexpr int32_t SOUND_MOVE = 5;
    static constexpr int32_t SOUND_TURN = 6;
    static constexpr int32_t SOUND_ENTER = 7;
    static constexpr int32_t SOUND_LINECLEAR = 8;
    static constexpr int32_t SOUND_LINEFALL = 9;
    static constexpr int32_t SOUND_LAND = 10;
    static constexpr int32_t SOUND_COUNT = 11;
    // Music slots: 0 the title, 1 to 7 tracks A to G; PlayBGM's 8 cycles through 1 to 7.
    static constexpr int32_t MUSIC_SLOTS = 8;
    static constexpr int32_t MUSIC_CYCLE = 8;

    // Loads and opens the music file of a slot; blanks around it are dropped, and ".\" in front
    // means the data folder. A file that does not open is reported and leaves the slot empty.
    void SetBGMPath(int32_t Index, const std::string& fPath);
    void PlaySound(int32_t idx);
    void PlayBGM(int32_t idx, bool compulsion);
    void StopBGM();
    // Whether PlayBGM of a music choice (0 none, 1 to 7, 8 the cycle) has anything to play: no
    // music is always there, the cycle needs one track.
    bool HasMusic(int32_t idx) const;
    // Writes the music paths back, relative to the data folder where they lie in it; slots that
    // play their built-in tune stay unwritten.
    void IniFileSave();
    // Stops and closes all music; once, at shutdown.
    void ClsTerminate();

    // State, for the callers that show it and for tests.
    int32_t CurrentMusic() const { return currentMusic_; }
    const std::string& MusicPath(int32_t Index) const { return musicPath_.at(static_cast<size_t>(Index)); }
    int32_t MusicNumber(int32_t Index) const { return musicNumber_.at(static_cast<size_t>(Index)); }
    int32_t SoundNumber(int32_t idx) const { return soundNumber_.at(static_cast<size_t>(idx)); }
    bool BuiltIn(int32_t Index) const { return builtIn_.at(static_cast<size_t>(Index)); }
    // The name under which the executable carries a slot's tune: "title.ogg", "a.ogg" to "g.ogg".
    static std::string BuiltInTune(int32_t slot);

  private:
    // How long after each sound the frequent ones stay quiet, in milliseconds.
    static constexpr std::array<int32_t, SOUND_COUNT> kHoldTime{1200, 1400, 320, 1000, 1000, 0,
                                                                0,    0,    900, 310,  0};

    static std::string SlotKey(int32_t slot);
    void SetBuiltIn(int32_t Index);
    // Opens the entry loaded for a slot; a failure is reported with what the slot named.
    void OpenSlot(int32_t Index, int32_t number, const std::string& shown);

    std::string appPath_;
    std::string dataPath_;
    std::unique_ptr<MCISound> sound_;
    std::unique_ptr<MCIMusic> music_;
    std::array<int32_t, SOUND_COUNT> soundNumber_{};
    int32_t quietUntil_ = INT32_MIN;
    std::array<int32_t, MUSIC_SLOTS> musicNumber_{};
    std::array<std::string, MUSIC_SLOTS> musicPath_{};
    std::array<bool, MUSIC_SLOTS> builtIn_{};
    int32_t currentMusic_ = 0;
};
