// What the window must be given of a frame so that it shows the frame whole.
#pragma once

#include <span>

#include "host/ChangedArea.h"

class Surface;

// The window keeps what it was last given, so a frame that was shown there last needs only the
// parts drawn on since. Another frame, or a window that lost its picture (uncovered, resized,
// its surface made anew), needs the whole frame.
class ShownFrame {
  public:
    // The window no longer holds the last frame it was given.
    void Lost() { lost_ = true; }
    // The parts of frame to give the window now, all of it when whole is set; the frame's
    // changes count as shown from here on. Valid until the next call.
    std::span<const ChangedArea::Rect> Due(const Surface& frame, bool& whole);

  private:
    const Surface* last_ = nullptr;
    bool lost_ = true;
    ChangedArea due_;
};
