// The game setup selection: cursors and values with their wrapping, unlocks, the record entry.
#include "flow/clsRequire.h"

#include <optional>
#include <span>

#include "base/G_Basic.h"
#include "rules/ComputerKeys.h"
#include "score/clsScore.h"
#include "settings/IniFiler.h"

namespace {

// value + step wrapped into 0 .. count - 1; steps are +1 or -1.
int32_t Wrap(int32_t value, int32_t step, int32_t count) {
    // Adding count before the modulo keeps the sum from going negative when stepping down: value
    // 0, step -1, count 3 gives (0 - 1 + 3) % 3 = 2. The result lands in range only when value
    // already does.
    return (value + step + count) % count;
}

// The kind of value a section edits; SelectValue switches on it to choose the range and the
// wrapping.
enum class Setting { Level, Mode, Hazard, Line, Music, Opponent };

// What each section of a setup screen sets, top to bottom.
constexpr Setting kTypeA[] = {Setting::Level, Setting::Mode, Setting::Music};
constexpr Setting kTypeB[] = {Setting::Level, Setting::Hazard, Setting::Music};
constexpr Setting kBattle[] = {Setting::Level, Setting::Hazard, Setting::Line, Setting::Music,
                               Setting::Opponent};
// Must equal the length of kBattle; SelectSection wraps the first player's battle cursor with it.
constexpr int32_t kBattleSections = 5;
// The second player as 0..9: a person, or the computer at strength 1..9.
constexpr int32_t kOpponents = 10;
constexpr const char* kOpponentSection = "2P";

// Any game type other than A-Style and B-Style reads the battle table. A section past the end
// gives nullopt, which SelectValue takes as nothing to change. For example, B-Style section 1 is
// Hazard.
std::optional<Setting> SettingAt(int32_t gameType, int32_t section) {
    std::span<const Setting> sections = kBattle;
    if (gameType == clsRequire::GAME_TYPE_A) sections = kTypeA;
    if (gameType == clsRequire::GAME_TYPE_B) sections = kTypeB;
    if (section < 0 || static_cast<size_t>(section) >= sections.size()) return std::nullopt;
    return sections[static_cast<size_t>(section)];
}

} // namespace

clsRequire::clsRequire() {
    for (size_t r : {kRecordA, kRecordB, kRecord2P})
        setup_[r].music = 1;
    setup_[kRecord2P].line = 1;
}

// In a battle, player 0 gets kRecord2P and any other index the record after it. With no valid game
// type this is null, so the getters read 0 and the selectors do nothing.
const clsRequire::SetupRecord* clsRequire::Current(int32_t pl) const {
    switch (gameType_) {
    case GAME_TYPE_A:
        return &setup_[kRecordA];
    case GAME_TYPE_B:
        return &setup_[kRecordB];
    case GAME_2P:
        return &setup_[kRecord2P + (pl == 0 ? 0 : 1)];
    default:
        return nullptr;
    }
}

clsRequire::SetupRecord* clsRequire::Current(int32_t pl) {
    return const_cast<SetupRecord*>(static_cast<const clsRequire*>(this)->Current(pl));
}

// The member pointer lets one helper read any field of the current record, with 0 standing in when
// there is no record.
int32_t clsRequire::CurrentValue(int32_t pl, int32_t SetupRecord::*field) const {
    const SetupRecord* r = Current(pl);
    return r ? r->*field : 0;
}

int32_t clsRequire::CurIndex(int32_t pl) const {
    return CurrentValue(pl, &SetupRecord::section);
}

int32_t clsRequire::CurLV(int32_t pl) const {
    return CurrentValue(pl, &SetupRecord::level);
}

int32_t clsRequire::CurHazard(int32_t pl) const {
    return gameType_ == GAME_TYPE_A ? 0 : CurrentValue(pl, &SetupRecord::hazard);
}

// The music is always the first player's, so a battle plays what kRecord2P holds.
int32_t clsRequire::CurMusic() const {
    return CurrentValue(0, &SetupRecord::music);
}

void clsRequire::SetGameType(int32_t idx) {
    gameType_ = idx == GAME_TYPE_A || idx == GAME_TYPE_B || idx == GAME_2P ? idx : 0;
}

// Normal is always open, and each other mode opens by its bit in the records. With no extra mode,
// -1 marks the mode section as absent. Once one opens, a leftover -1 becomes Normal (0).
// highLevels_ lets B-Style levels reach 19.
void clsRequire::SetGameRequire(const clsScore& cSCR) {
    static constexpr std::array<int32_t, kModes> kModeBit{clsScore::MODE_NORMAL, clsScore::MODE_WIDE,
                                                          clsScore::MODE_SUPER, clsScore::MODE_ULTRA,
                                                          clsScore::MODE_INFINITY};
    const int32_t unlocked = cSCR.GetModeA();
    modeAvailable_[0] = true;
    bool anyExtra = false;
    for (int32_t m = 1; m < kModes; ++m) {
        modeAvailable_[m] = (unlocked & kModeBit[m]) != 0;
        anyExtra = anyExtra || modeAvailable_[m];
    }
    int32_t& mode = setup_[kRecordA].mode;
    if (!anyExtra)
        mode = -1;
    else if (mode == -1)
        mode = 0;
    highLevels_ = cSCR.GetHighLevelB();
}

void clsRequire::SetInitIndex() {
    for (SetupRecord& r : setup_)
        r.section = 0;
}

void clsRequire::SelectSection(int32_t pl, int32_t dy) {
    // With the mode section absent, XOR 2 hops between sections 0 and 2 in either direction, so 0
    // goes to 2 and 2 goes back to 0.
    if (dy != 1 && dy != -1) return;
    switch (gameType_) {
    case GAME_TYPE_A: {
        int32_t& section = setup_[kRecordA].section;
        // Without a mode to choose, the mode section is skipped.
        section = setup_[kRecordA].mode == -1 ? section ^ 2 : Wrap(section, dy, 3);
        break;
    }
    case GAME_TYPE_B:
        setup_[kRecordB].section = Wrap(setup_[kRecordB].section, dy, 3);
        break;
    case GAME_2P:
        if (pl == 0)
            setup_[kRecord2P].section = Wrap(setup_[kRecord2P].section, dy, kBattleSections);
        else
            setup_[kRecord2P + 1].section ^= 1; // the second player has level and hazard only
        break;
    default:
        break;
    }
}

// Steps one mode at a time in the direction of dx, letting window events in at each step. With
// modes 0 and 2 open, going from 0 with dx +1 passes closed mode 1 and stops at 2.
int32_t clsRequire::NextOpenMode(int32_t from, int32_t dx) const {
    int32_t mode = from;
    // Normal is always open once the unlocks are known, so five steps always find a mode.
    for (int32_t step = 0; step < kModes; ++step) {
        G_Basic::DoEvents();
        mode = Wrap(mode, dx, kModes);
        if (modeAvailable_[mode]) return mode;
    }
    return from;
}

void clsRequire::SelectValue(int32_t pl, int32_t dx) {
    if (dx != 1 && dx != -1) return;
    SetupRecord* r = Current(pl);
    if (!r) return;
    const std::optional<Setting> setting = SettingAt(gameType_, r->section);
    if (!setting) return;
    switch (*setting) {
    case Setting::Level:
        // Levels run 0..9, or 0..19 in B-Style once highLevels_ is set.
        r->level = Wrap(r->level, dx, gameType_ == GAME_TYPE_B && highLevels_ ? 20 : 10);
        break;
    case Setting::Mode:
        r->mode = NextOpenMode(r->mode, dx);
        break;
    case Setting::Hazard:
        r->hazard = Wrap(r->hazard, dx, 6);
        break;
    case Setting::Line:
        r->line = (r->line + dx + 4) & 3;
        break;
    case Setting::Music:
        r->music = Wrap(r->music, dx, 9);
        break;
    case Setting::Opponent:
        // Going through SetComputer keeps strength_ at the last computer strength chosen, even
        // while a person is selected.
        SetComputer(Wrap(computer_, dx, kOpponents));
        break;
    }
}

// Only ranks 1..10 are kept. The mode is taken from the A-Style record and the level and hazard
// from the B-Style record, whatever game was played.
void clsRequire::RankEntry(int32_t ranks) {
    if (ranks < 1 || ranks > 10) return;
    oldRank_ = ranks;
    oldGame_ = gameType_;
    oldMode_ = setup_[kRecordA].mode;
    oldLevel_ = setup_[kRecordB].level;
    oldHazard_ = setup_[kRecordB].hazard;
}

void clsRequire::SetComputer(int32_t strength) {
    const bool valid = strength >= ComputerKeys::STRENGTH_MIN && strength <= ComputerKeys::STRENGTH_MAX;
    computer_ = valid ? strength : 0;
    if (valid) strength_ = strength;
}

// An Opponent value of exactly 1 seats the computer at the stored strength; anything else means a
// person.
void clsRequire::ReadOpponent(const std::string& iniPath) {
    IniFiler ini;
    ini.FilePath(iniPath);
    ini.Section(kOpponentSection);
    strength_ = ComputerKeys::ValidStrength(ini.GetValue("Strength"));
    computer_ = ini.GetValue("Opponent") == 1 ? strength_ : 0;
}

// Writes both keys in one call, so the remembered strength is stored even when a person is chosen.
void clsRequire::WriteOpponent(const std::string& iniPath) const {
    IniFiler ini;
    ini.FilePath(iniPath);
    ini.Section(kOpponentSection);
    const auto saved =
        ini.SetStrings({{"Opponent", computer_ > 0 ? "1" : "0"}, {"Strength", std::to_string(strength_)}});
    if (!saved) IniFiler::ReportSaveFailure(saved);
}
