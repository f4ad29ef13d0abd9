// The real host: one SDL window, its events, the clock and modal message boxes.
#pragma once

#include <memory>
#include <stdexcept>

#include "host/Host.h"
#include "host/SdlMedia.h"

struct SDL_Window;

class SdlHost : public Host {
public:
    // Thrown when there is no graphical display to open the window on.
    class NoDisplay : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Opens the window, centred, 640 x 480; throws NoDisplay.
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
    Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                      Icon icon) override;

    Size ScreenSize() override;
    Rect WindowRect() override;
    Size ClientSize() override;
    void MoveWindow(const Rect& outer) override;
    void Present(const Surface& frame) override;

    std::string ProgramFolder() override;

    MediaLayer& Media() override { return *media_; }

private:
    void Borders(int& top, int& left, int& bottom, int& right);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlMedia> media_;
};
