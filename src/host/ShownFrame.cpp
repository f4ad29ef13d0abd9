// The parts of a frame that the window lacks.
#include "host/ShownFrame.h"

#include "host/Surface.h"

// A surface made anew where the last one was counts its whole self as changed, so comparing
// addresses cannot mistake it for the frame the window holds.
std::span<const ChangedArea::Rect> ShownFrame::Due(const Surface& frame, bool& whole) {
    whole = lost_ || &frame != last_;
    due_.Clear();
    if (whole)
        due_.Add({0, 0, frame.Width(), frame.Height()});
    else
        for (const ChangedArea::Rect& r : frame.Changes())
            due_.Add(r);
    frame.ChangesShown();
    last_ = &frame;
    lost_ = false;
    return due_.Rects();
}
