// Translation of physical keys (SDL scancodes) into Windows virtual-key codes.
#pragma once

#include <cstdint>
#include <string>

// The key map and the key configuration screen speak Windows virtual-key codes, so the physical
// key is translated as a US layout reports it, whatever layout the desktop uses.
class ScancodeMap {
  public:
    // The virtual-key code of an SDL scancode, or 0 for a key the game does not know.
    static int16_t ToVirtualKey(int scancode);
    // The first scancode that sends a virtual-key code, or 0 (SDL_SCANCODE_UNKNOWN) for none.
    static int ToScancode(int16_t virtualKey);
    // What the current keyboard layout prints on the key of a virtual-key code, a letter in its
    // capital form as on the key cap; empty when the layout gives the key no character.
    static std::string LayoutName(int16_t virtualKey);
    // The Windows shift-state bits (1 Shift, 2 Ctrl, 4 Alt) of an SDL modifier mask.
    static int16_t ToShiftState(int modifiers);
};
