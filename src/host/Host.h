// The seam to the operating system: clock, sleep, window events, window, message boxes, media.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/NetLink.h"
#include "host/PortMapper.h"

class HostEvents;
class MediaLayer;
class Surface;

// Everything the game needs from the platform goes through this interface, so that the rules,
// screens and sound run alike on the real window (SdlHost) and in virtual time (VirtualHost).
class Host {
  public:
    // A YesNo question is one whose Yes throws work away: Enter answers No.
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Warning, Error };
    enum class Answer { Ok, Yes, No };
    struct Size {
        int width = 0;
        int height = 0;
    };
    struct Rect {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    // The words on a message box's buttons, in the player's language.
    struct ButtonLabels {
        std::string ok = "OK";
        std::string yes = "はい";
        std::string no = "いいえ";
    };

    virtual ~Host() = default;

    // Gamepad commands, in the order of the game keys TK_LEFT .. TK_ESC.
    enum class PadCommand { Left, Right, Up, Down, TurnLeft, TurnRight, Drop, Decide, Cancel };
    static constexpr int kPadCommands = 9;
    // The key code a command of player 0's or player 1's pad sends, asked at each press; 0 sends
    // nothing. Pads reach the game only as these key codes.
    using PadKeys = std::function<int16_t(int player, PadCommand command)>;

    // Window events reach this receiver, only from inside DoEvents or WaitEvents.
    void SetEvents(HostEvents* events) { events_ = events; }
    void SetPadKeys(PadKeys keys) { padKeys_ = std::move(keys); }
    void SetButtonLabels(ButtonLabels labels) { buttonLabels_ = std::move(labels); }
    // Asks the window to close, as its frame's close button does; does not return normally.
    void CloseWindow();

    // The millisecond clock: a wrapping 32-bit count, compared with signed arithmetic.
    virtual int32_t TimeGetTime() = 0;
    virtual void TimeBeginPeriod() = 0;
    virtual void TimeEndPeriod() = 0;
    virtual void Sleep(int32_t ms) = 0;
    // A seed for the random source, taken from the system timer.
    virtual uint32_t TimerSeed() = 0;

    // Handles every pending window event synchronously, then returns.
    virtual void DoEvents() = 0;
    // Blocks until an event arrives without using the processor, then handles what is pending.
    virtual void WaitEvents() = 0;
    // Sleeps without using the processor until the clock reaches time or a window event is
    // pending, whichever comes first; handles no event.
    virtual void WaitEventUntil(int32_t time) = 0;
    // What ends a WaitEventUntil early, callable from any thread (the network has something for
    // the game); empty where nothing can, and the game then looks again now and then.
    virtual std::function<void()> Waker() { return {}; }
    // Modal; the frame is presented again once the box is gone.
    virtual Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                              Icon icon) = 0;

    // Window geometry in the terms of the window sizing: outer rectangle and client size.
    virtual Size ScreenSize() = 0;
    virtual Rect WindowRect() = 0;
    virtual Size ClientSize() = 0;
    virtual void MoveWindow(const Rect& outer) = 0;
    // Shows a finished frame in the window's client area, enlarged by the largest whole factor
    // that fits it and centred on black.
    virtual void Present(const Surface& frame) = 0;
    // Borderless fullscreen on or off; while it is on the window's size and place are the
    // host's, and leaving it reports a resize so that the window is sized again.
    virtual void SetFullscreen(bool on) = 0;
    virtual bool Fullscreen() = 0;

    // The folder of the program file, as the platform names it.
    virtual std::string ProgramFolder() = 0;
    // The folder for the player's settings and records: the program folder when it may be
    // written, else the player's own data folder.
    virtual std::string SettingsFolder() = 0;

    // What the player's current keyboard layout prints on the key that sends a virtual-key code,
    // in UTF-8; empty when the layout names no character for it.
    virtual std::string KeyName(int16_t virtualKey) = 0;

    // Music by media command texts and sound effects from memory.
    virtual MediaLayer& Media() = 0;

    // Network battles: a link that hosts one on the port (0: any free one), or one that joins the
    // battle at a host name or address and port. Null, with the reason, when it cannot be made.
    // A hosting link keeps the first peer whose first message greets. Both go over ENet unless a
    // test host puts links of its own in their place.
    virtual std::unique_ptr<NetLink> HostBattle(uint16_t port, NetLink::Reason& why,
                                                const NetLink::Greeting& greets);
    virtual std::unique_ptr<NetLink> JoinBattle(const std::string& host, uint16_t port, NetLink::Reason& why);
    // Asks the home router to forward a hosted UDP port here for as long as the mapper lives;
    // null where there is no network to ask (a test host).
    virtual std::unique_ptr<PortMapper> MapPort(uint16_t port);

  protected:
    HostEvents* Events() const { return events_; }
    const PadKeys& PadKeyMap() const { return padKeys_; }
    const ButtonLabels& Labels() const { return buttonLabels_; }

  private:
    HostEvents* events_ = nullptr;
    PadKeys padKeys_;
    ButtonLabels buttonLabels_;
};
