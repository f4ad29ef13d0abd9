// The one table from SDL scancodes to Windows virtual-key codes.
#include "host/ScancodeMap.h"

#include <SDL_keyboard.h>

#include <utility>

namespace {

// Lists the scancodes that the contiguous ranges in ToVirtualKey miss. SDL numbers 0 after 9 in
// both the main row and the keypad, so both zeros appear here. Some codes are listed twice (13,
// 220, 226); ToScancode then returns the lowest-numbered scancode that gives the code.
constexpr std::pair<SDL_Scancode, int16_t> kSpecialKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_0, 48},
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_F2, 113},
    {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116},
    {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_INTERNATIONAL1, 226},
    {SDL_SCANCODE_NONUSHASH, 220},
};

// Small letters of Latin-1, Greek and Cyrillic to their capitals, as key caps print them; SDL
// capitalises only a to z (in SDL_GetKeyName).
char32_t KeyCapLetter(char32_t c) {
    // Each block's small letters sit a fixed distance above its capitals: 0xE9 becomes 0xC9, 0x3B1
    // becomes 0x391, and 0x430 becomes 0x410. The two points excluded inside the ranges are left
    // as they are.
    const bool latin1 = c >= 0xE0 && c <= 0xFE && c != 0xF7;
    const bool greek = c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2;
    const bool cyrillic = c >= 0x430 && c <= 0x44F;
    if (latin1 || greek || cyrillic) return c - 0x20;
    // This upper Cyrillic block moves down by 0x50 instead, so 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

} // namespace

int16_t ScancodeMap::ToVirtualKey(int scancode) {
    // Letters, digits 1..9 and keypad 1..9 are contiguous in both numberings.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<int16_t>('A' + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<int16_t>('1' + (scancode - SDL_SCANCODE_1));
    // Keypad digits start at 97, so KP_5 gives 101.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return static_cast<int16_t>(97 + (scancode - SDL_SCANCODE_KP_1));
    for (const auto& [sc, vk] : kSpecialKeys)
        if (sc == scancode) return vk;
    return 0;
}

int ScancodeMap::ToScancode(int16_t virtualKey) {
    // Searches every scancode in turn, and each ToVirtualKey call may scan the whole table, so
    // each call pays that cost. The first match is the lowest scancode.
    for (int scancode = SDL_SCANCODE_UNKNOWN + 1; scancode < SDL_NUM_SCANCODES; ++scancode)
        if (ToVirtualKey(scancode) == virtualKey) return scancode;
    return SDL_SCANCODE_UNKNOWN;
}

std::string ScancodeMap::LayoutName(int16_t virtualKey) {
    // An unknown virtual key yields SDL_SCANCODE_UNKNOWN, whose keycode is 0, so it takes the
    // empty answer below.
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(ToScancode(virtualKey)));
    // Keys without a character carry the scancode bit; control characters print nothing.
    if (key <= ' ' || key == SDLK_DELETE || (key & SDLK_SCANCODE_MASK)) return {};
    // Only characters above the space get here. A small letter outside a to z is capitalised
    // before SDL names it.
    return SDL_GetKeyName(static_cast<SDL_Keycode>(KeyCapLetter(static_cast<char32_t>(key))));
}

int16_t ScancodeMap::ToShiftState(int modifiers) {
    int16_t shift = 0;
    // Either side's key counts: Ctrl+Shift gives 3, and Alt alone gives 4.
    if (modifiers & KMOD_SHIFT) shift |= 1;
    if (modifiers & KMOD_CTRL) shift |= 2;
    if (modifiers & KMOD_ALT) shift |= 4;
    return shift;
}
