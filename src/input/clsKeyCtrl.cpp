// The key controller: key names, the key map's storage and validation, translation and key states.
#include "input/clsKeyCtrl.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "base/G_Basic.h"
#include "settings/IniFiler.h"

namespace {

// Player 2's game keys start at slot 9 because player 1's nine slots, TK_LEFT through TK_ESC, come
// first; KeyPush and FirstBlankCommand split the map here.
constexpr int PLAYER2_FIRST_SLOT = 9;
constexpr int SLOTS_PER_PLAYER = 9;
// What the settings file's reader answers for a key it lacks; no stored code is this.
constexpr int32_t kNoEntry = -1000;

// The slot of a player's game key; may lie outside the map.
int32_t SlotOf(int32_t plIndex, int32_t KeyNumber) {
    // Game keys count from 1, hence the minus one: player 0's TK_LEFT is slot 0, player 1's
    // TK_FALL is 1*9+7-1 = 15, and player 1's TK_ENTER gives 16, past the map, so callers test the
    // result.
    return plIndex * SLOTS_PER_PLAYER + KeyNumber - 1;
}

} // namespace

clsKeyCtrl::clsKeyCtrl() {
    // A code is assignable exactly when KeyLabel has a fixed name for it, so SetKey can only put
    // named codes into the map.
    for (int code = 0; code < 256; ++code)
        keyEnable_[code] = !KeyLabel(code).empty();
    std::error_code ec;
    // The error code turns a missing file into a branch rather than an exception; length means
    // something only when ec is clear.
    const uintmax_t length = std::filesystem::file_size(SettingsPath(), ec);
    if (ec) {
        keyMap_ = DEFAULT_KEYMAP;
        SaveKeyMap();
        // Read back what was written; when the folder took no file, the default keys stay in
        // force rather than an empty map the players could not even confirm a menu with.
        if (std::filesystem::is_regular_file(SettingsPath(), ec))
            LoadKeyMap();
        else
            CheckKeyMap();
    } else if (length == 0) {
        // An empty file keeps the all-zero map, so every slot stays marked invalid until the
        // players assign keys.
        CheckKeyMap();
    } else if (!LoadKeyMap()) {
        // A failed LoadKeyMap has already put the default map in place, so this writes the
        // defaults over the unreadable file.
        SaveKeyMap();
    }
}

std::string clsKeyCtrl::KeyLabel(int keyCode) {
    switch (keyCode) {
    case 13:
        return "Enter";
    case 19:
        return "Pause";
    case 27:
        return "Esc";
    case 32:
        return "Space";
    case 33:
        return "PageUp";
    case 34:
        return "PageDn";
    case 35:
        return "End";
    case 36:
        return "Home";
    case 37:
        return "←";
    case 38:
        return "↑";
    case 39:
        return "→";
    case 40:
        return "↓";
    case 45:
        return "Ins";
    case 46:
        return "Del";
    case 106:
        return "Num*";
    case 107:
        return "Num+";
    case 109:
        return "Num-";
    case 110:
        return "Num.";
    case 111:
        return "Num/";
    case 186:
        return "*";
    case 187:
        return "+";
    case 188:
        return "<";
    case 189:
        return "=";
    case 190:
        return ">";
    case 191:
        return "?";
    case 192:
        return "@";
    case 219:
        return "{";
    case 220:
        return "|";
    case 221:
        return "}";
    case 222:
        return "^";
    case 226:
        return "_";
    default:
        break;
    }
    // Digits and capital letters, codes 48..57 and 65..90, are named by their own character: 65
    // gives "A".
    if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z'))
        return std::string(1, static_cast<char>(keyCode));
    // Codes 96..105 get a "Num" name with their digit: 101 gives "Num5".
    if (keyCode >= 96 && keyCode <= 105) return "Num" + std::to_string(keyCode - 96);
    return {};
}

size_t clsKeyCtrl::CodeIndex(int16_t KeyCode) {
    // This check guards every index into the 256-entry keyEnable_ array; KeyPush's negative
    // synthetic codes would throw here.
    if (KeyCode < 0 || KeyCode > 255) throw std::out_of_range("key code outside 0..255");
    return static_cast<size_t>(KeyCode);
}

bool clsKeyCtrl::Enable(int16_t KeyCode) const {
    return keyEnable_[CodeIndex(KeyCode)];
}

std::string clsKeyCtrl::Label(int16_t KeyCode) const {
    if (!keyEnable_[CodeIndex(KeyCode)]) return {};
    // These ranges are the codes KeyLabel names with a single character, so only those are asked
    // of the host's keyboard layout.
    const bool printsCharacter = (KeyCode >= '0' && KeyCode <= '9') || (KeyCode >= 'A' && KeyCode <= 'Z') ||
                                 (KeyCode >= 186 && KeyCode <= 192) || (KeyCode >= 219 && KeyCode <= 222) ||
                                 KeyCode == 226;
    if (printsCharacter) {
        std::string name = G_Basic::host().KeyName(KeyCode);
        if (!name.empty()) return name;
    }
    return KeyLabel(KeyCode);
}

bool clsKeyCtrl::IsEnableSetting(int32_t plIndex, int32_t KeyNumber) const {
    const int32_t slot = SlotOf(plIndex, KeyNumber);
    // The bounds test runs before the array read, so player 1's TK_ENTER (slot 16) answers false
    // instead of reading past keyValid_.
    return slot >= 0 && slot < SLOTS && keyValid_[slot];
}

bool clsKeyCtrl::IsEnableKeyMap() {
    return CheckKeyMap();
}

std::string clsKeyCtrl::FirstBlankCommand() const {
    // A zero code marks a slot without a key; the search goes by slot order, so player 1's keys
    // are reported before the menu keys and player 2's.
    const auto blank = std::find(keyMap_.begin(), keyMap_.end(), 0);
    if (blank == keyMap_.end()) return {};
    const std::array<std::string, SLOTS_PER_PLAYER> names{
        G_Basic::Tr("左移動"), G_Basic::Tr("右移動"), G_Basic::Tr("上移動"),
        G_Basic::Tr("下移動"), G_Basic::Tr("左回転"), G_Basic::Tr("右回転"),
        G_Basic::Tr("落下"),   G_Basic::Tr("決定"),   G_Basic::Tr("キャンセル")};
    const auto slot = static_cast<int>(blank - keyMap_.begin());
    // Slots 7 and 8 are the shared confirm and cancel keys, and each slot number is also its index
    // in names.
    if (slot == SlotOf(0, TK_ENTER) || slot == SlotOf(0, TK_ESC)) return names[static_cast<size_t>(slot)];
    const int player = slot < PLAYER2_FIRST_SLOT ? 1 : 2;
    // Player 2's slots map back to names by remainder: slot 13 gives 13 % 9 = 4, "2-Player" with
    // the left-turn name.
    return std::to_string(player) + "-Player " + names[static_cast<size_t>(slot % SLOTS_PER_PLAYER)];
}

bool clsKeyCtrl::CheckKeyMap() {
    // Every slot starts valid and is cleared only by a blank or a clash, so results of an earlier
    // run never linger.
    keyValid_.fill(true);
    for (int i = 0; i < SLOTS; ++i) {
        if (keyMap_[i] == 0) {
            keyValid_[i] = false;
            continue;
        }
        for (int j = i + 1; j < SLOTS; ++j) {
            // Both slots of a clash are marked: with 38 in slots 2 and 11, neither is valid, and a
            // code held three times clears all three.
            if (keyMap_[j] == keyMap_[i]) keyValid_[i] = keyValid_[j] = false;
        }
    }
    for (bool valid : keyValid_)
        if (!valid) return false;
    return true;
}

clsKeyCtrl::KeyStatusRecord& clsKeyCtrl::Status(int32_t pIdx) {
    if (pIdx < 0 || pIdx > 1) throw std::out_of_range("player index outside 0..1");
    return keyStatus_[pIdx];
}

const clsKeyCtrl::KeyStatusRecord& clsKeyCtrl::Status(int32_t pIdx) const {
    return const_cast<clsKeyCtrl*>(this)->Status(pIdx);
}

void clsKeyCtrl::KeyLockTotal(int32_t pIdx, bool lock) {
    Status(pIdx).total = lock;
}

void clsKeyCtrl::KeyLockDown(int32_t pIdx) {
    Status(pIdx).downLock = true;
}

void clsKeyCtrl::KeyLockFall(int32_t pIdx) {
    Status(pIdx).fallLock = true;
}

void clsKeyCtrl::InitKeyStatus() {
    keyStatus_ = {};
}

bool clsKeyCtrl::IsKeyDown(int32_t pIdx, int32_t keys) const {
    const KeyStatusRecord& s = Status(pIdx);
    // The total lock hides every key without clearing the held state, so keys still held show
    // again once it is lifted.
    if (s.total) return false;
    switch (keys) {
    case TK_LEFT:
        return s.left;
    case TK_RIGHT:
        return s.right;
    case TK_LTURN:
        return s.lturn;
    case TK_RTURN:
        return s.rturn;
    case TK_DOWN:
        // TK_UP, TK_ENTER and TK_ESC are never reported here; down and drop stay hidden after
        // their lock until SetKeyPress records the release.
        return s.down && !s.downLock;
    case TK_FALL:
        return s.fall && !s.fallLock;
    default:
        return false;
    }
}

void clsKeyCtrl::SetKeyPress(int32_t pIdx, int32_t keys, bool mode) {
    KeyStatusRecord& s = Status(pIdx);
    switch (keys) {
    case TK_LEFT:
        s.left = mode;
        break;
    case TK_RIGHT:
        s.right = mode;
        break;
    case TK_LTURN:
        s.lturn = mode;
        break;
    case TK_RTURN:
        s.rturn = mode;
        break;
    case TK_DOWN:
        s.down = mode;
        // Only a release clears a lock, so a key held through KeyLockDown must be let go and
        // pressed again.
        if (!mode) s.downLock = false;
        break;
    case TK_FALL:
        s.fall = mode;
        if (!mode) s.fallLock = false;
        break;
    default:
        break;
    }
}

int16_t clsKeyCtrl::PadKey(int32_t plIndex, int32_t KeyNumber) const {
    if (plIndex < 0 || plIndex > 1 || KeyNumber < TK_LEFT || KeyNumber > TK_ESC) return 0;
    // Confirm and cancel exist once, in player 1's part of the map.
    const int32_t slot = SlotOf(KeyNumber > TK_FALL ? 0 : plIndex, KeyNumber);
    return keyMap_[static_cast<size_t>(slot)];
}

std::string clsKeyCtrl::SettingsPath() const {
    return IniFiler::SettingsPath(G_Basic::DataPath());
}

bool clsKeyCtrl::LoadKeyMap() {
    IniFiler ini;
    ini.FilePath(SettingsPath());
    ini.Section("KEY");
    // A file that names no key at all (one written by hand before the first start, say) means
    // the default keys; single keys left out stay blank.
    ini.notValue(kNoEntry);
    // The map is built aside and assigned only at the end, so a file rejected part way leaves no
    // half-read map.
    KeyMapArray loaded{};
    int missing = 0;
    for (int slot = 0; slot < SLOTS; ++slot) {
        int32_t code = ini.GetValue(SLOT_NAMES[slot]);
        if (code == kNoEntry) {
            ++missing;
            code = 0;
        }
        // One code out of range aborts the whole load: 300 under P2_FALL discards the fifteen
        // codes read before it. missing reaches SLOTS only on the last slot, when all sixteen were
        // absent.
        if (code < 0 || code > 255 || missing == SLOTS) {
            keyMap_ = DEFAULT_KEYMAP;
            CheckKeyMap();
            return false;
        }
        loaded[slot] = static_cast<uint8_t>(code);
    }
    keyMap_ = loaded;
    CheckKeyMap();
    return true;
}

IniFiler::Result clsKeyCtrl::SaveKeyMap() const {
    IniFiler ini;
    ini.FilePath(SettingsPath());
    ini.Section("KEY");
    // Player keys first, then the two menu keys: the order of the keys in a new file. Written in
    // one replacement of the file, so another copy of the game starting meanwhile never reads
    // half a key map.
    std::vector<std::pair<std::string, std::string>> entries;
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 7, 8})
        entries.emplace_back(SLOT_NAMES[slot], std::to_string(keyMap_[slot]));
    return ini.SetStrings(entries);
}

int32_t clsKeyCtrl::RepeatDelay() const {
    IniFiler ini;
    ini.FilePath(SettingsPath());
    ini.Section("KEY");
    // A negative value reads as 0 and one above the limit as MAX_REPEAT_DELAY: 2500 becomes 1000.
    return std::clamp(ini.GetValue("RepeatDelay"), 0, MAX_REPEAT_DELAY);
}

bool clsKeyCtrl::KeyPush(int16_t KeyCode, int32_t& plIndex, int32_t& KeyNumber) const {
    if (KeyCode < 0) {
        KeyNumber = TK_AUTO;
        // The synthetic code -1 means player 0 and -2 player 1.
        plIndex = -static_cast<int32_t>(KeyCode) - 1;
        return true;
    }
    plIndex = 0;
    KeyNumber = 0;
    // The first slot holding the code wins; a code held twice is read as the lower slot's key.
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (keyMap_[slot] != KeyCode) continue;
        if (slot < PLAYER2_FIRST_SLOT) {
            // Slots 7 and 8 land here too, giving TK_ENTER and TK_ESC for player 0.
            KeyNumber = slot + 1;
        } else {
            KeyNumber = slot - PLAYER2_FIRST_SLOT + 1;
            plIndex = multiKey_ ? 0 : 1;
        }
        break;
    }
    return KeyNumber != 0;
}

void clsKeyCtrl::SetKey(int32_t plIndex, int32_t KeyNumber, int32_t KeyCode) {
    const int32_t slot = SlotOf(plIndex, KeyNumber);
    // The player test is needed besides the slot test: SlotOf(-1, 10) gives slot 0, which only the
    // player test rejects.
    if (plIndex < 0 || plIndex > 1 || slot < 0 || slot >= SLOTS) return;
    // Code 0 would mean a blank slot; the range test runs before the keyEnable_ read so the index
    // stays within its 256 entries.
    if (KeyCode < 1 || KeyCode > 255 || !keyEnable_[KeyCode]) return;
    keyMap_[slot] = static_cast<uint8_t>(KeyCode);
    CheckKeyMap();
}
