// The translation of physical keys into the virtual-key codes the key map stores.
#include "host/ScancodeMap.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// One expected pairing of a physical key with the code the key map stores, used in both directions
// below.
struct Case {
    SDL_Scancode scancode;
    int16_t vk;
};

// Several keys may share a code: Return and keypad Enter both give 13, and the non-US backslash
// and INTERNATIONAL1 both give 226.
TEST(ScancodeMap, EveryKeyTheGameKnows) {
    const Case cases[] = {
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
        {SDL_SCANCODE_1, 49},
        {SDL_SCANCODE_9, 57},
        {SDL_SCANCODE_A, 65},
        {SDL_SCANCODE_M, 77},
        {SDL_SCANCODE_Z, 90},
        {SDL_SCANCODE_KP_0, 96},
        {SDL_SCANCODE_KP_1, 97},
        {SDL_SCANCODE_KP_9, 105},
        {SDL_SCANCODE_KP_MULTIPLY, 106},
        {SDL_SCANCODE_KP_PLUS, 107},
        {SDL_SCANCODE_KP_MINUS, 109},
        {SDL_SCANCODE_KP_PERIOD, 110},
        {SDL_SCANCODE_KP_DIVIDE, 111},
        {SDL_SCANCODE_F2, 113},
        {SDL_SCANCODE_F3, 114},
        {SDL_SCANCODE_F6, 117},
        {SDL_SCANCODE_BACKSPACE, 8},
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
    };
    // The scancode is streamed on failure, so a wrong entry names its key.
    for (const Case& c : cases)
        EXPECT_EQ(ScancodeMap::ToVirtualKey(c.scancode), c.vk) << c.scancode;
}

// Keys the map has no code for, such as F1, F7, Shift, Tab and Caps Lock, come out as 0 rather
// than as any nearby code.
TEST(ScancodeMap, UnknownKeysAreZero) {
    for (SDL_Scancode sc : {SDL_SCANCODE_F1, SDL_SCANCODE_F7, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_TAB,
                            SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_CAPSLOCK})
        EXPECT_EQ(ScancodeMap::ToVirtualKey(sc), 0) << sc;
}

// Every key code goes back to the first physical key that sends it.
TEST(ScancodeMap, KeyCodesBackToTheirFirstKey) {
    // For a shared code the reverse lookup picks one key: 13 gives Return, not keypad Enter, and
    // 226 gives the non-US backslash, not INTERNATIONAL1. A code that no key in the table sends,
    // such as 112, gives SDL_SCANCODE_UNKNOWN.
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, 13},          {SDL_SCANCODE_0, 48},       {SDL_SCANCODE_Z, 90},
        {SDL_SCANCODE_KP_9, 105},           {SDL_SCANCODE_COMMA, 188},  {SDL_SCANCODE_BACKSLASH, 220},
        {SDL_SCANCODE_NONUSBACKSLASH, 226}, {SDL_SCANCODE_UNKNOWN, 112}};
    for (const Case& c : cases)
        EXPECT_EQ(ScancodeMap::ToScancode(c.vk), c.scancode) << c.vk;
}

// SDL's own keymap, which the headless video driver keeps, is a US layout: the punctuation keys
// are named by their unshifted characters, letters by their capitals; keys without a character
// have no layout name.
TEST(ScancodeMap, LayoutNamesOfTheUsKeymap) {
    // LayoutName reads SDL's keymap, so the video subsystem is started here and quit at the end,
    // balancing the init.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const struct {
        int16_t vk;
        const char* name;
    } cases[] = {{65, "A"},  {90, "Z"},  {48, "0"},  {186, ";"}, {187, "="},  {188, ","}, {189, "-"},
                 {190, "."}, {191, "/"}, {192, "`"}, {219, "["}, {220, "\\"}, {221, "]"}, {222, "'"},
                 {13, ""},   {32, ""},   {46, ""},   {37, ""},   {96, ""},    {112, ""}};
    // Code 112 has no key in the map, so like the keys without a character it has no layout name.
    for (const auto& c : cases)
        EXPECT_EQ(ScancodeMap::LayoutName(c.vk), c.name) << c.vk;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Left shift alone gives 1, and right control with left alt gives 6. Lock states such as Num Lock
// and Caps Lock add nothing, and the test does not separate control from alt.
TEST(ScancodeMap, ShiftStateBits) {
    EXPECT_EQ(ScancodeMap::ToShiftState(KMOD_NONE), 0);
    EXPECT_EQ(ScancodeMap::ToShiftState(KMOD_LSHIFT), 1);
    EXPECT_EQ(ScancodeMap::ToShiftState(KMOD_RCTRL | KMOD_LALT), 6);
    EXPECT_EQ(ScancodeMap::ToShiftState(KMOD_NUM | KMOD_CAPS), 0);
}

} // namespace
