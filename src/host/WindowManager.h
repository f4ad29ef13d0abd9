// WindowManager: whether a window manager looks after the game window.
#pragma once

struct SDL_Window;

class WindowManager {
  public:
    // True when a window manager says so on the window's X display (EWMH's supporting-WM check),
    // and on any display that is not X11, where the compositor always is one.
    static bool Present(SDL_Window* window);
};
