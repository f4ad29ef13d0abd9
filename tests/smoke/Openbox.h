// Debian's openbox, started on a smoke test's display and stopped with it.
#pragma once

#include <sys/types.h>

// Xlib's macros clash with ordinary names, so it comes last.
#include <X11/Xlib.h>

// Openbox on the display for as long as this lives; ready once it has said so on the root window
// (EWMH's supporting-WM check).
class Openbox {
  public:
    explicit Openbox(Display* display);
    ~Openbox();
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;
    bool Ready() const { return ready_; }

  private:
    Display* display_;
    pid_t pid_ = -1;
    bool ready_ = false;
};
