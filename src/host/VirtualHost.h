// The test host: virtual time, scripted window events, recorded message boxes and frames.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/ShownFrame.h"
#include "host/Surface.h"
#include "host/VirtualMedia.h"

// Time moves only when the game sleeps, so a whole game runs deterministically in milliseconds
// of real time. Scripted events are delivered by DoEvents once their time has come; when the
// script runs dry while the game waits for events, or virtual time passes its limit, the window
// is closed so that every run ends.
class VirtualHost : public Host {
  public:
    struct Box {
        std::string text;
        std::string caption;
        Buttons buttons;
        Icon icon;
        // The words on its buttons, in order.
        std::vector<std::string> labels;
    };

    explicit VirtualHost(std::string programFolder, uint32_t seed = 20061213);
    ~VirtualHost() override;

    // The script, in virtual milliseconds.
    void KeyDownAt(int32_t time, int16_t keyCode, int16_t shift = 0);
    void KeyUpAt(int32_t time, int16_t keyCode, int16_t shift = 0);
    void KeyPressAt(int32_t time, int16_t keyCode); // down at time, up 30 ms later
    void CloseAt(int32_t time);
    // A resize, and an uncovering that asks for a repaint, leave the window's picture spoilt, as a
    // real window's may be, until a frame is shown whole again.
    void ResizeAt(int32_t time, int width, int height);
    void RepaintAt(int32_t time);
    // Runs a test's own action once its time has come, inside DoEvents.
    void CallAt(int32_t time, std::function<void()> action);
    // Answers for the next message boxes, in order; when none is queued, the default button's
    // (Ok, or No).
    void QueueAnswer(Answer answer);
    // In place of an answer: the window is closed while that box is open.
    void QueueClose();
    void SetTimeLimit(int32_t time) { timeLimit_ = time; }
    // Called with the new time whenever the clock moves on, before anything happens at it: two
    // programs in one test keep one virtual time through it.
    using ClockGate = std::function<void(int32_t now)>;
    void SetClockGate(ClockGate gate) { clockGate_ = std::move(gate); }

    // What the game did.
    const std::vector<Box>& Boxes() const { return boxes_; }
    int64_t DoEventsCalls() const { return doEventsCalls_; }
    int64_t SleepCalls() const { return sleepCalls_; }
    int64_t Presents() const { return presents_; }
    bool TimerPeriodActive() const { return timerPeriod_ > 0; }
    // What the window shows: each frame presented, as far as the host gave it to the window.
    const Surface& Screen() const { return screen_; }
    // The colour of a spoilt picture, which no frame of the game shows.
    static constexpr Color kSpoilt{255, 0, 254};

    int32_t TimeGetTime() override { return now_; }
    void TimeBeginPeriod() override { ++timerPeriod_; }
    void TimeEndPeriod() override { --timerPeriod_; }
    void Sleep(int32_t ms) override;
    uint32_t TimerSeed() override { return seed_; }

    void DoEvents() override;
    void WaitEvents() override;
    void WaitEventUntil(int32_t time) override;
    Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                      Icon icon) override;

    Size ScreenSize() override { return {1920, 1080}; }
    Rect WindowRect() override { return window_; }
    Size ClientSize() override { return {window_.width - kFrameWidth, window_.height - kFrameHeight}; }
    void MoveWindow(const Rect& outer) override {
        if (!fullscreen_) window_ = outer;
    }
    void Present(const Surface& frame) override;
    void SetFullscreen(bool on) override;
    bool Fullscreen() override { return fullscreen_; }

    std::string ProgramFolder() override { return folder_; }
    // The program folder unless a test named another, as for a program folder it may not write.
    std::string SettingsFolder() override { return settingsFolder_.empty() ? folder_ : settingsFolder_; }
    void SetSettingsFolder(std::string folder) { settingsFolder_ = std::move(folder); }

    // The keyboard layout's names by virtual-key code; none are known until a test sets them.
    std::string KeyName(int16_t virtualKey) override;
    void SetKeyNames(std::map<int16_t, std::string> names) { keyNames_ = std::move(names); }

    // Records the media commands and sounds and answers them.
    VirtualMedia& Media() override { return media_; }

    // Links the game asks for: from the test's maker when it set one (an empty host name asks
    // to host), else real ones, which tests aim at loopback.
    using LinkMaker = std::function<std::unique_ptr<NetLink>(const std::string& host, uint16_t port)>;
    void SetLinkMaker(LinkMaker maker) { linkMaker_ = std::move(maker); }
    std::unique_ptr<NetLink> HostBattle(uint16_t port, NetLink::Reason& why,
                                        const NetLink::Greeting& greets) override;
    // Virtual time asks no router.
    std::unique_ptr<PortMapper> MapPort(uint16_t) override { return nullptr; }
    std::unique_ptr<NetLink> JoinBattle(const std::string& host, uint16_t port,
                                        NetLink::Reason& why) override;

    // The frame the virtual window adds around its client area.
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 31;

  private:
    struct Event {
        int32_t time;
        std::function<void()> deliver;
    };

    void Schedule(int32_t time, std::function<void()> deliver);
    void Spoil();
    void MoveTo(int32_t time);
    bool DeliverDue();

    std::string folder_;
    std::string settingsFolder_;
    uint32_t seed_;
    int32_t now_ = 1'000'000;
    int32_t timeLimit_ = 1'000'000 + 6 * 3600 * 1000;
    int timerPeriod_ = 0;
    std::vector<Event> script_;                 // kept sorted by time, stable for equal times
    std::deque<std::optional<Answer>> answers_; // none: close the window
    std::vector<Box> boxes_;
    // Wide: a fuzz run keeps one host for billions of calls.
    int64_t doEventsCalls_ = 0;
    int64_t sleepCalls_ = 0;
    int64_t presents_ = 0;
    Rect window_{0, 0, 320 + kFrameWidth, 240 + kFrameHeight};
    bool fullscreen_ = false;
    Surface screen_{640, 480};
    ShownFrame shown_;
    VirtualMedia media_;
    LinkMaker linkMaker_;
    ClockGate clockGate_;
    std::map<int16_t, std::string> keyNames_;
};
