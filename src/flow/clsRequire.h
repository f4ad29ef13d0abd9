// The game setup selection: the choices of the three setup screens, what is unlocked, and the
// last record entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "rules/GameSetup.h"

class clsScore;

// Holds what the players choose before a game (level, hazard, play mode, battle line target,
// music), one record per setup screen and battle player, each with a cursor over its sections.
// Which modes and mission levels are open is derived from the records whenever a setup screen
// is shown. Of these only the battle's second player, a person or the computer at a strength, is
// kept between runs, in the settings file.
class clsRequire {
  public:
    static constexpr int32_t GAME_TYPE_A = GameSetup::GAME_TYPE_A;
    static constexpr int32_t GAME_TYPE_B = GameSetup::GAME_TYPE_B;
    static constexpr int32_t GAME_2P = GameSetup::GAME_2P;

    clsRequire();

    // The choices of the current game type; pl is the battle player (0 or 1), ignored otherwise.
    // With no game type set they read 0.
    int32_t CurIndex(int32_t pl) const;
    int32_t CurLV(int32_t pl) const;
    int32_t CurHazard(int32_t pl) const;
    // The A-Style mode (0..4, or -1 while no mode beyond Normal is open) and the battle's line
    // target, whatever the game type.
    int32_t CurMode() const { return setup_[kRecordA].mode; }
    int32_t CurLine() const { return setup_[kRecord2P].line; }
    int32_t CurMusic() const;
    // The battle's second player: 0 a person, 1..9 the computer at that strength. The first
    // player chooses it in the last section of the battle screen.
    static constexpr int32_t OPPONENT_SECTION = 4;
    int32_t CurComputer() const { return computer_; }
    // Plays the computer at strength 1..9; anything else seats a person.
    void SetComputer(int32_t strength);
    // The choice as the settings file's "2P" section keeps it: "Opponent" 1 for the computer,
    // "Strength" 1..9 (out of range reads as the default). Writing reports a failure to save.
    void ReadOpponent(const std::string& iniPath);
    void WriteOpponent(const std::string& iniPath) const;

    // The last entry into a record table.
    int32_t OldGame() const { return oldGame_; }
    int32_t OldRank() const { return oldRank_; }
    int32_t OldMode() const { return oldMode_; }
    int32_t OldLevel() const { return oldLevel_; }
    int32_t OldHazard() const { return oldHazard_; }

    // 1, 2 or 3; anything else sets no game type.
    void SetGameType(int32_t idx);
    // Opens the modes and the high mission levels the records have unlocked.
    void SetGameRequire(const clsScore& cSCR);
    // Puts every cursor back on its first section.
    void SetInitIndex();
    // Cursor and value steps of +1 or -1; other steps do nothing. The mode search lets the
    // window process its messages between steps.
    void SelectSection(int32_t pl, int32_t dy);
    void SelectValue(int32_t pl, int32_t dx);
    // Remembers a record entry of rank 1 to 10; any other rank keeps the previous one.
    void RankEntry(int32_t ranks);

  private:
    struct SetupRecord {
        int32_t section = 0;
        int32_t level = 0;
        int32_t hazard = 0;
        int32_t mode = 0;
        int32_t line = 0;
        int32_t music = 0;
    };
    static constexpr size_t kRecordA = 0;
    static constexpr size_t kRecordB = 1;
    static constexpr size_t kRecord2P = 2; // the first battle player; the second is next
    static constexpr int32_t kModes = 5;

    // The record the current game type and player choose, or none without a game type.
    const SetupRecord* Current(int32_t pl) const;
    SetupRecord* Current(int32_t pl);
    // One value of that record; 0 without a game type.
    int32_t CurrentValue(int32_t pl, int32_t SetupRecord::*field) const;
    // The next open mode from `from` in direction dx, or `from` when none is open.
    int32_t NextOpenMode(int32_t from, int32_t dx) const;

    int32_t gameType_ = 0;
    std::array<SetupRecord, 4> setup_{};
    int32_t computer_ = 0;
    // The strength last chosen, kept while a person plays.
    int32_t strength_ = 5;
    std::array<bool, kModes> modeAvailable_{};
    bool highLevels_ = false;
    int32_t oldGame_ = 0;
    int32_t oldRank_ = 0;
    int32_t oldMode_ = 0;
    int32_t oldLevel_ = 0;
    int32_t oldHazard_ = 0;
};
