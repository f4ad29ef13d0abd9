// BoxPlacer: keeps SDL's X11 message boxes over the game window when no window manager frames it.
#pragma once

#include <atomic>
#include <latch>
#include <thread>

struct SDL_Window;

// SDL places a box by the game window's position inside its parent and then turns that into
// screen coordinates, which counts the position twice when the window is not framed by a window
// manager: the box lands half outside the window's lower right corner. For as long as it lives,
// a BoxPlacer made for such a window moves the box SDL shows to the window's centre, and has the
// server paint back what the box covered where it first showed; for a framed window, or a
// display that is not X11, it does nothing.
class BoxPlacer {
  public:
    explicit BoxPlacer(SDL_Window* window);
    ~BoxPlacer();
    BoxPlacer(const BoxPlacer&) = delete;
    BoxPlacer& operator=(const BoxPlacer&) = delete;

  private:
    // Watches on an X connection of its own for the box, moving it whenever it stands elsewhere;
    // counts started down once connected and past its first look.
    void Watch(unsigned long gameWindow, std::latch& started);

    std::atomic<bool> done_{false};
    std::thread watcher_;
};
