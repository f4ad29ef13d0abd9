// Translation of physical keys (SDL scancodes) into Windows virtual-key codes.
#pragma once

#include <cstdint>

// The key map and the key configuration screen speak Windows virtual-key codes, so the physical
// key is translated as a US layout reports it, whatever layout the desktop uses.
class ScancodeMap {
  public:
    // The virtual-key code of an SDL scancode, or 0 for a key the game does not know.
    static int16_t ToVirtualKey(int scancode);
    // The Windows shift-state bits (1 Shift, 2 Ctrl, 4 Alt) of an SDL modifier mask.
    static int16_t ToShiftState(int modifiers);
};
