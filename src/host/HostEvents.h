// The receiver of window events; the host calls it only from inside DoEvents.
#pragma once

#include <cstdint>

class HostEvents {
  public:
    virtual ~HostEvents() = default;

    // Key codes are Windows virtual-key codes; shift holds the Shift (1), Ctrl (2) and Alt (4) bits.
    virtual void KeyDown(int16_t keyCode, int16_t shift) = 0;
    virtual void KeyUp(int16_t keyCode, int16_t shift) = 0;
    // The window's frame or the program asked to close; the receiver does not return normally.
    virtual void CloseRequested() = 0;
    virtual void Resized() = 0;
    virtual void Repaint() = 0;
};
