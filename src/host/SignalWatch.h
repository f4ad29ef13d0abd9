// SIGTERM, SIGINT and SIGHUP as a request to close the window, also while a message box is up.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

// The handlers only write the signal into a pipe; a thread of its own reads it, marks the request
// and wakes the event wait, so that the game ends through its usual close at its next event wait.
// A modal box blocks that thread: SDL shows it from a child process (a fork on X11, zenity on
// Wayland) and waits for it, so a signal ends that child and the box's caller sees the request.
// One watch at a time; the default actions come back when it ends. On Windows the console's
// control events (Ctrl+C, Ctrl+Break, its close, logoff and shutdown) take the signals' place
// through the same pipe, and a box is a dialog of this process, closed as by its escape button.
class SignalWatch {
  public:
    // wake runs on the watching thread after each signal.
    explicit SignalWatch(std::function<void()> wake);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // True once one of the signals has arrived.
    bool Caught() const { return caught_; }
    // Brackets a modal box: a signal that arrives while it is up ends the box's process.
    void BoxShown(bool shown) { boxShown_ = shown; }
    // A close request from elsewhere (the window's close button while a box is up), answered as
    // a signal is.
    void Request();

  private:
    void Watch();
    // Kills this process's children until the box is down.
    void EndBox();

    std::function<void()> wake_;
    int pipe_[2] = {-1, -1};
    std::atomic<bool> caught_{false};
    std::atomic<bool> boxShown_{false};
    std::thread thread_;
};
