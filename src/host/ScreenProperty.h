// ScreenProperty: the screen the game window shows, named on the window for what drives it from outside.
#pragma once

#include <cstdint>
#include <optional>

struct SDL_Window;
struct xcb_connection_t;

// Keeps the property _FALKRIM_SCREEN (one 32-bit CARDINAL) of an X11 window at the number of the
// screen whose frame the window shows last, so that a program driving the game by keys, as the
// smoke tests do, can wait for the screen that takes them. The name changes only once a frame of
// the new screen has been presented. On a display that is not X11 it does nothing.
class ScreenProperty {
  public:
    ScreenProperty() = default;
    ~ScreenProperty();
    ScreenProperty(const ScreenProperty&) = delete;
    ScreenProperty& operator=(const ScreenProperty&) = delete;

    // The frames presented from now on show this screen.
    void Next(int32_t screen) { next_ = screen; }
    // A frame has been presented in this window.
    void Presented(SDL_Window* window);

  private:
    // On an X connection of its own, opened at the first name: a window that never changes its
    // screen costs no connection.
    bool Connect(SDL_Window* window);

    xcb_connection_t* connection_ = nullptr;
    uint32_t xWindow_ = 0;
    uint32_t atom_ = 0;
    bool tried_ = false;
    std::optional<int32_t> next_;
    std::optional<int32_t> shown_;
};
