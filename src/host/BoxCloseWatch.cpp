// BoxCloseWatch: a thread that looks for the window manager's close request during a box.
#include "host/BoxCloseWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <latch>

namespace {

constexpr auto kPoll = std::chrono::milliseconds(20);

struct CloseRequest {
    Window window;
    Atom protocols;
    Atom deleteWindow;
};

// Only the close request is taken off the queue; every other event stays for SDL.
Bool IsCloseRequest(Display*, XEvent* e, XPointer arg) {
    const auto* wanted = reinterpret_cast<const CloseRequest*>(arg);
    return e->type == ClientMessage && e->xclient.window == wanted->window &&
           e->xclient.message_type == wanted->protocols &&
           static_cast<Atom>(e->xclient.data.l[0]) == wanted->deleteWindow;
}

} // namespace

BoxCloseWatch::BoxCloseWatch(SDL_Window* window, std::function<void()> closed) : closed_(std::move(closed)) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const CloseRequest wanted{info.info.x11.window, XInternAtom(display, "WM_PROTOCOLS", False),
                              XInternAtom(display, "WM_DELETE_WINDOW", False)};
    // As with BoxPlacer: the box is forked only once this thread is past its start.
    std::latch started(1);
    watcher_ = std::thread([this, display, wanted, &started] {
        started.count_down();
        while (!done_) {
            XEvent e;
            if (XCheckIfEvent(display, &e, IsCloseRequest,
                              reinterpret_cast<XPointer>(const_cast<CloseRequest*>(&wanted)))) {
                closed_();
                return;
            }
            std::this_thread::sleep_for(kPoll);
        }
    });
    started.wait();
}

BoxCloseWatch::~BoxCloseWatch() {
    done_ = true;
    if (watcher_.joinable()) watcher_.join();
}
