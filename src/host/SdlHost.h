// The real host: one SDL window, its events, the clock and modal message boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

#include "host/CharacterLocale.h"
#include "host/Host.h"
#include "host/PadInput.h"
#include "host/ScreenProperty.h"
#include "host/SdlMedia.h"
#include "host/ShownFrame.h"
#include "host/SignalWatch.h"

struct SDL_Window;
union SDL_Event;

class SdlHost : public Host {
  public:
    // Thrown when there is no graphical display to open the window on; ScreenMissing when none
    // was named at all, as where a virtual screen (xvfb-run) would do.
    class NoDisplay : public std::runtime_error {
      public:
        NoDisplay(const std::string& what, bool screenMissing)
            : std::runtime_error(what), screenMissing_(screenMissing) {}
        bool ScreenMissing() const { return screenMissing_; }

      private:
        bool screenMissing_;
    };

    // Opens the window, centred, 640 x 480; throws NoDisplay. F11 and Alt+Enter toggle
    // fullscreen and never reach the game; gamepads reach it as the keys PadKeys names. SIGTERM,
    // SIGINT and SIGHUP close the window as its close button does, a message box's too.
    SdlHost();
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    int32_t TimeGetTime() override;
    void TimeBeginPeriod() override {}
    void TimeEndPeriod() override {}
    void Sleep(int32_t ms) override;
    uint32_t TimerSeed() override;

    void DoEvents() override;
    void WaitEvents() override;
    void WaitEventUntil(int32_t time) override;
    std::function<void()> Waker() override;
    Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                      Icon icon) override;

    Size ScreenSize() override;
    Rect WindowRect() override;
    Size ClientSize() override;
    void MoveWindow(const Rect& outer) override;
    void Present(const Surface& frame) override;
    void SetFullscreen(bool on) override;
    bool Fullscreen() override { return fullscreen_; }

    std::string ProgramFolder() override;
    std::string SettingsFolder() override;

    std::string KeyName(int16_t virtualKey) override;

    MediaLayer& Media() override { return *media_; }

    // At each present the window is named with the screen on show, the number this gives (the
    // screen state), so that what drives the game from outside (the smoke tests) can wait for the
    // screen that takes its next keys; see ScreenProperty.
    void NameScreens(std::function<int32_t()> screen) { screenOf_ = std::move(screen); }

    // The player a plugged-in pad plays for, by SDL's joystick instance id; -1 for none.
    int PadPlayer(int32_t instance) const { return pads_.Player(instance); }

  private:
    // Copies what changed of the frame into the window.
    void Show(const Surface& frame);
    void Borders(int& top, int& left, int& bottom, int& right);
    // True when the event was one of the host's own keys, which the game never sees.
    bool HostKey(const SDL_Event& e);
    void Pad(const SDL_Event& e, HostEvents* events);
    // Passes on a close request that came as a signal.
    void CloseOnSignal();

    // Before SDL starts, which reads the locale.
    CharacterLocale locale_;
    // Early, so that the handlers are in place before SDL starts and gone after it ends.
    SignalWatch signals_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlMedia> media_;
    bool fullscreen_ = false;
    ShownFrame shown_;
    ScreenProperty screen_;
    std::function<int32_t()> screenOf_;
    // An Enter that toggled fullscreen with Alt: its release is the host's too.
    bool enterTaken_ = false;
    PadInput pads_{PadKeyMap()};
};
