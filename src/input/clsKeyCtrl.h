// clsKeyCtrl: the key map of both players, its validation and storage, and the held keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/IniFiler.h"

class clsSP;

// Turns the window's virtual-key codes into (player, game key) through a map of sixteen slots:
// slots 0-8 are player 1's TK_LEFT .. TK_ESC, slots 9-15 player 2's TK_LEFT .. TK_FALL. The map
// lives in the "KEY" section of falKRIM.ini in the data folder (G_Basic::DataPath). Per player it remembers
// the held playing keys and three locks the play loop sets: total (all keys off), down and drop (off until
// the key is released). Player indices outside 0..1, and key codes outside 0..255 in Enable and Label, throw
// std::out_of_range.
class clsKeyCtrl {
  public:
    // Game-key numbers.
    static constexpr int32_t TK_LEFT = 1;
    static constexpr int32_t TK_RIGHT = 2;
    static constexpr int32_t TK_UP = 3;
    static constexpr int32_t TK_DOWN = 4;
    static constexpr int32_t TK_LTURN = 5;
    static constexpr int32_t TK_RTURN = 6;
    static constexpr int32_t TK_FALL = 7;
    static constexpr int32_t TK_ENTER = 8;
    static constexpr int32_t TK_ESC = 9;
    static constexpr int32_t TK_AUTO = 10;

    static constexpr int SLOTS = 16;
    using KeyMapArray = std::array<uint8_t, SLOTS>;
    // The map written on the first start, and its names in the settings file, by slot.
    static constexpr KeyMapArray DEFAULT_KEYMAP = {86, 78, 71, 66, 90, 88,  32,  13,
                                                   27, 37, 39, 38, 40, 188, 190, 76};
    static constexpr std::array<const char*, SLOTS> SLOT_NAMES = {
        "P1_LEFT", "P1_RIGHT", "P1_UP",    "P1_DOWN", "P1_LTURN", "P1_RTURN", "P1_FALL",  "P0_ENTER",
        "P0_ESC",  "P2_LEFT",  "P2_RIGHT", "P2_UP",   "P2_DOWN",  "P2_LTURN", "P2_RTURN", "P2_FALL"};

    // Creation reads the settings file; when it is missing the default map is written first, and
    // when its map cannot be read the default map replaces it. An empty file leaves the map empty.
    clsKeyCtrl();

    // Key names: whether a code may be assigned, and the name it shows (empty when it may not).
    // A key that prints a character is named as the player's keyboard layout prints it; the
    // fixed names stand in where the layout gives none.
    bool Enable(int16_t KeyCode) const;
    std::string Label(int16_t KeyCode) const;

    // Validation: one slot's result from the last validation (false outside the map), and a
    // validation run now.
    bool IsEnableSetting(int32_t plIndex, int32_t KeyNumber) const;
    bool IsEnableKeyMap();
    // The first command without a key ("1-Player" or "2-Player" and the command's name, the menu
    // keys without a player), or empty when every command has one.
    std::string FirstBlankCommand() const;

    // Collaborators and mode: the painter (not owned); whether player 2's keys steer player 1.
    void ClassSP(clsSP* sp) { sp_ = sp; }
    void MultiKey(bool multi) { multiKey_ = multi; }

    // Held keys and locks of the play loop.
    void KeyLockTotal(int32_t pIdx, bool lock);
    void KeyLockDown(int32_t pIdx);
    void KeyLockFall(int32_t pIdx);
    void InitKeyStatus();
    bool IsKeyDown(int32_t pIdx, int32_t keys) const;
    void SetKeyPress(int32_t pIdx, int32_t keys, bool mode);

    // Storage. LoadKeyMap returns false when the file holds a code outside 0..255 or names no
    // key at all; the map then falls back to the default map (the file is not written).
    bool LoadKeyMap();
    // Writes the key map; how the write went, for the caller to tell the player of a save the
    // player asked for (start-up's own writes stay silent).
    IniFiler::Result SaveKeyMap() const;
    // "RepeatDelay" of the "KEY" section, read now: milliseconds before a held move or turn first
    // repeats, 0 (missing, or negative) for no delay beyond the repeat pace, at most
    // MAX_REPEAT_DELAY.
    static constexpr int32_t MAX_REPEAT_DELAY = 1000;
    int32_t RepeatDelay() const;

    // Translation of a window key code; true when it is a game key. A negative code is the
    // synthetic TK_AUTO of player -KeyCode - 1.
    bool KeyPush(int16_t KeyCode, int32_t& plIndex, int32_t& KeyNumber) const;
    // Assigns one slot and validates; a request that cannot be carried out is ignored.
    void SetKey(int32_t plIndex, int32_t KeyNumber, int32_t KeyCode);
    // The key code a gamepad of player plIndex sends for game key KeyNumber (TK_LEFT .. TK_ESC):
    // that player's slot, and player 1's confirm and cancel for either player; 0 for none.
    int16_t PadKey(int32_t plIndex, int32_t KeyNumber) const;

    const KeyMapArray& KeyMap() const { return keyMap_; }

    // The key configuration screen with the cursor on slot cur, waiting for a key when isWait;
    // ends with a flip (src/render/clsKeyCtrl_paint.cpp).
    void PaintConfig(int32_t cur, bool isWait);

  private:
    // One player's held keys and locks.
    struct KeyStatusRecord {
        bool total = false;
        bool left = false;
        bool right = false;
        bool lturn = false;
        bool rturn = false;
        bool down = false;
        bool fall = false;
        bool fallLock = false;
        bool downLock = false;
    };

    static std::string KeyLabel(int keyCode);
    // The parts of the key configuration screen (src/render/clsKeyCtrl_paint.cpp).
    void PaintConfigFrame();
    void PaintSlot(int32_t slot, int32_t cur, bool isWait);
    static size_t CodeIndex(int16_t KeyCode);
    bool CheckKeyMap();
    std::string SettingsPath() const;
    KeyStatusRecord& Status(int32_t pIdx);
    const KeyStatusRecord& Status(int32_t pIdx) const;

    KeyMapArray keyMap_{};
    std::array<bool, SLOTS> keyValid_{};
    std::array<bool, 256> keyEnable_{};
    std::array<KeyStatusRecord, 2> keyStatus_{};
    bool multiKey_ = true;
    clsSP* sp_ = nullptr; // drawn on by the key configuration screen
};
