// The real window on SDL: events, clock, sleep, message boxes and present.
#include "host/SdlHost.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "host/BoxCloseWatch.h"
#include "host/BoxPlacer.h"
#include "host/DataFolder.h"
#include "host/EmbeddedAssets.h"
#include "host/HostEvents.h"
#include "host/LateLibraries.h"
#include "host/ScancodeMap.h"
#include "host/Surface.h"
#include "host/WindowManager.h"

namespace {

// SDL quietly falls back to a window-less driver when there is no display; that counts as no
// display unless the environment asked for it by name, as the tests do.
bool IsHeadlessFallback() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || std::strcmp(asked, driver) != 0;
}

// The pad's buttons as the game's commands: d-pad as the directions, south and east to turn,
// west and north to drop, Start to decide and Back to cancel.
std::optional<Host::PadCommand> CommandOf(Uint8 button) {
    using C = Host::PadCommand;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return C::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return C::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return C::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return C::Down;
    case SDL_CONTROLLER_BUTTON_A:
        return C::TurnLeft;
    case SDL_CONTROLLER_BUTTON_B:
        return C::TurnRight;
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_Y:
        return C::Drop;
    case SDL_CONTROLLER_BUTTON_START:
        return C::Decide;
    case SDL_CONTROLLER_BUTTON_BACK:
        return C::Cancel;
    default:
        return std::nullopt;
    }
}

// Wakes a blocked event wait; the close itself is the signal watch's mark.
void WakeEventWait() {
    SDL_Event wake{};
    wake.type = SDL_QUIT;
    SDL_PushEvent(&wake);
}

// The desktop entry's icon, on the window's frame and in the task switcher too.
void SetIcon(SDL_Window* window) {
    const auto png = EmbeddedAssets::Find("falkrim-64.png");
    if (png.empty()) return;
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace

SdlHost::SdlHost() : signals_(WakeEventWait) {
    // The signal watch, not SDL, answers the signals that end the game.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Present by copying through X shared memory, not through a software OpenGL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || IsHeadlessFallback()) {
        SDL_Quit();
        throw NoDisplay("falkrim needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not usable)", true);
    }
    SDL_StopTextInput();
    window_ = SDL_CreateWindow("falKRIM", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_Quit();
        throw NoDisplay("falkrim could not open its window: " + why, false);
    }
    // What the first frame needs besides the window loads now that the window shows; an install
    // that lacks a library says so here, as the loader would have, and not in the middle of a game.
    if (const std::string missing = LateLibraries::Open(); !missing.empty()) {
        std::fprintf(stderr, "falkrim: %s\n", missing.c_str());
        MessageBox(missing, "falKRIM", Buttons::Ok, Icon::Error);
        std::_Exit(127);
    }
    SetIcon(window_);
    media_ = std::make_unique<SdlMedia>();
    // Pads plugged in already arrive as device events at the first DoEvents; without the
    // subsystem the game is played on the keyboard alone.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "falkrim: no gamepads (%s)\n", SDL_GetError());
}

SdlHost::~SdlHost() {
    media_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

int32_t SdlHost::TimeGetTime() {
    return static_cast<int32_t>(SDL_GetTicks());
}

void SdlHost::Sleep(int32_t ms) {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

uint32_t SdlHost::TimerSeed() {
    return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

void SdlHost::CloseOnSignal() {
    if (signals_.Caught() && Events()) Events()->CloseRequested();
}

void SdlHost::DoEvents() {
    CloseOnSignal();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HostEvents* events = Events();
        // Pads are followed even with no receiver, so that none is lost while there is none.
        Pad(e, events);
        // An uncovered window has lost its picture, whoever repaints it.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) shown_.Lost();
        if (!events || HostKey(e)) continue;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int16_t vk = ScancodeMap::ToVirtualKey(e.key.keysym.scancode);
            if (vk == 0) break;
            const int16_t shift = ScancodeMap::ToShiftState(e.key.keysym.mod);
            if (e.type == SDL_KEYDOWN)
                events->KeyDown(vk, shift);
            else
                events->KeyUp(vk, shift);
            break;
        }
        case SDL_QUIT:
            events->CloseRequested();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                events->CloseRequested();
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                fullscreen_ ? events->Repaint() : events->Resized();
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                events->Repaint();
            break;
        default:
            break;
        }
    }
}

bool SdlHost::HostKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    const SDL_Scancode key = e.key.keysym.scancode;
    const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
    if (e.type == SDL_KEYUP) {
        if (!enter || !enterTaken_) return key == SDL_SCANCODE_F11;
        enterTaken_ = false;
        return true;
    }
    // The repeats of an Enter the game already holds stay the game's, so that it sees its release.
    const bool altEnter = enter && (enterTaken_ || ((e.key.keysym.mod & KMOD_ALT) && !e.key.repeat));
    if (key != SDL_SCANCODE_F11 && !altEnter) return false;
    enterTaken_ = enterTaken_ || altEnter;
    if (!e.key.repeat) {
        SetFullscreen(!fullscreen_);
        if (Events()) Events()->Repaint();
    }
    return true;
}

void SdlHost::WaitEvents() {
    if (SDL_WaitEvent(nullptr)) DoEvents();
}

void SdlHost::WaitEventUntil(int32_t time) {
    const int32_t ms = time - TimeGetTime();
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

// An event of no kind the game knows: it ends the wait, and DoEvents passes over it.
std::function<void()> SdlHost::Waker() {
    return [] {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    };
}

Host::Answer SdlHost::MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                                 Icon icon) {
    // CR LF breaks come from the game's texts; SDL wants plain line feeds.
    std::string body;
    for (char c : text)
        if (c != '\r') body += c;
    const SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                          SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      static_cast<int>(Answer::Ok), Labels().ok.c_str()};
    const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT,
         static_cast<int>(Answer::No), Labels().no.c_str()},
        {0, static_cast<int>(Answer::Yes), Labels().yes.c_str()},
    };
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (icon == Icon::Warning) flags = SDL_MESSAGEBOX_WARNING;
    if (icon == Icon::Error) flags = SDL_MESSAGEBOX_ERROR;
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = window_;
    data.title = caption.c_str();
    data.message = body.c_str();
    data.numbuttons = buttons == Buttons::Ok ? 1 : 2;
    data.buttons = buttons == Buttons::Ok ? &ok : yesNo;
    int pressed = -1;
    signals_.BoxShown(true);
    bool shown = false;
    if (!signals_.Caught()) {
        const BoxPlacer placer(window_);
        const BoxCloseWatch closeButton(window_, [this] { signals_.Request(); });
        shown = SDL_ShowMessageBox(&data, &pressed) == 0 && pressed >= 0;
    }
    signals_.BoxShown(false);
    // The box leaves its pixels on the window until the frame is shown again.
    SDL_UpdateWindowSurface(window_);
    CloseOnSignal();
    if (!shown) return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    return static_cast<Answer>(pressed);
}

std::string SdlHost::KeyName(int16_t virtualKey) {
    return ScancodeMap::LayoutName(virtualKey);
}

Host::Size SdlHost::ScreenSize() {
    SDL_Rect r{0, 0, 640, 480};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &r);
    return {r.w, r.h};
}

void SdlHost::Borders(int& top, int& left, int& bottom, int& right) {
    top = left = bottom = right = 0;
    SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
}

Host::Rect SdlHost::WindowRect() {
    int top, left, bottom, right;
    Borders(top, left, bottom, right);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const Size client = ClientSize();
    return {x - left, y - top, client.width + left + right, client.height + top + bottom};
}

Host::Size SdlHost::ClientSize() {
    Size s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

void SdlHost::MoveWindow(const Rect& outer) {
    if (fullscreen_) return;
    int top, left, bottom, right;
    Borders(top, left, bottom, right);
    SDL_SetWindowSize(window_, outer.width - left - right, outer.height - top - bottom);
    SDL_SetWindowPosition(window_, outer.left + left, outer.top + top);
}

// The game draws 640 x 480 whatever the window's size; only here is the frame enlarged, by the
// largest whole factor that fits, and centred with black around it. Only what changed since the
// window last had this frame is copied and sent to the display.
void SdlHost::Present(const Surface& frame) {
    Show(frame);
    // A frame alike to the one shown counts as shown too.
    if (screenOf_) screen_.Presented(window_, screenOf_());
}

void SdlHost::Show(const Surface& frame) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    // SDL makes the window's surface anew, blank, when the window's size changes; only a surface
    // this host has filled carries its mark.
    if (target->userdata != this) shown_.Lost();
    bool whole = false;
    const auto parts = shown_.Due(frame, whole);
    if (parts.empty()) return;
    const int factor = std::max(1, std::min(target->w / frame.Width(), target->h / frame.Height()));
    SDL_Rect picture{0, 0, frame.Width() * factor, frame.Height() * factor};
    picture.x = (target->w - picture.w) / 2;
    picture.y = (target->h - picture.h) / 2;
    if (whole && (picture.x > 0 || picture.y > 0)) {
        const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
        const SDL_Rect bands[] = {
            {0, 0, target->w, picture.y},
            {0, picture.y + picture.h, target->w, target->h - picture.y - picture.h},
            {0, picture.y, picture.x, picture.h},
            {picture.x + picture.w, picture.y, target->w - picture.x - picture.w, picture.h}};
        SDL_FillRects(target, bands, 4, black);
    }
    std::array<SDL_Rect, ChangedArea::kMost> sent{};
    size_t count = 0;
    for (const ChangedArea::Rect& part : parts) {
        SDL_Rect from{part.x, part.y, part.w, part.h};
        SDL_Rect to{picture.x + part.x * factor, picture.y + part.y * factor, part.w * factor,
                    part.h * factor};
        if (factor == 1)
            SDL_BlitSurface(frame.surface_, &from, target, &to);
        else
            Surface::ScalePixels(frame.surface_, part, target, factor, picture.x, picture.y);
        sent[count++] = to;
    }
    target->userdata = this;
    if (whole)
        SDL_UpdateWindowSurface(window_);
    else
        SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(count));
}

// A window manager is asked for fullscreen (SDL's desktop fullscreen: _NET_WM_STATE_FULLSCREEN on
// X11), and Present centres the picture in whatever size the window then gets. Without one the
// game places a borderless window over the whole display itself, which desktops also treat as
// fullscreen.
void SdlHost::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (WindowManager::Present(window_)) {
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
        fullscreen_ = on;
        if (!on && Events()) Events()->Resized();
        return;
    }
    SDL_Rect display;
    if (on && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
    fullscreen_ = on;
    SDL_SetWindowBordered(window_, on ? SDL_FALSE : SDL_TRUE);
    if (on) {
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    } else if (Events()) {
        Events()->Resized();
    }
}

std::string SdlHost::ProgramFolder() {
    return DataFolder::ProgramFolder();
}

std::string SdlHost::SettingsFolder() {
    return DataFolder::Choose(ProgramFolder());
}

void SdlHost::Pad(const SDL_Event& e, HostEvents* events) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // Opened for the whole run; SDL closes it at shutdown.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            pads_.Added(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)));
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        pads_.Removed(e.cdevice.which, events);
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which))
            SDL_GameControllerClose(pad);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const auto command = CommandOf(e.cbutton.button))
            pads_.Button(e.cbutton.which, e.cbutton.button, *command, e.type == SDL_CONTROLLERBUTTONDOWN,
                         events);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            pads_.Stick(e.caxis.which, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1, e.caxis.value,
                        events);
        break;
    default:
        break;
    }
}
