// BoxCloseWatch: the window's close button while a message box holds the game.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

struct SDL_Window;

// SDL shows a message box from a forked child and waits for it, so nothing reads the game
// window's events meanwhile, and a window manager's close request would wait until the box is
// answered. For as long as it lives, a BoxCloseWatch made for an X11 window takes that request
// off the game's own connection (SDL makes Xlib thread-safe) and runs `closed` once; on other
// displays it does nothing.
class BoxCloseWatch {
  public:
    BoxCloseWatch(SDL_Window* window, std::function<void()> closed);
    ~BoxCloseWatch();
    BoxCloseWatch(const BoxCloseWatch&) = delete;
    BoxCloseWatch& operator=(const BoxCloseWatch&) = delete;

  private:
    std::function<void()> closed_;
    std::atomic<bool> done_{false};
    std::thread watcher_;
};
