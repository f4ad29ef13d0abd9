// Naming the shown screen on the game window through XCB.
#include "host/ScreenProperty.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
constexpr char kName[] = "_FALKRIM_SCREEN";
} // namespace

ScreenProperty::~ScreenProperty() {
    if (connection_) xcb_disconnect(connection_);
}

bool ScreenProperty::Connect(SDL_Window* window) {
    // Only the first call tries to connect; later calls just report that outcome, so a failed
    // attempt is never repeated.
    if (tried_) return connection_ != nullptr;
    tried_ = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // With only_if_exists set to 0, the server creates the atom name if it does not exist yet.
    xcb_intern_atom_reply_t* atom =
        xcb_connection_has_error(c)
            ? nullptr
            : xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(kName), kName), nullptr);
    if (!atom) {
        xcb_disconnect(c);
        return false;
    }
    atom_ = atom->atom;
    // XCB allocates the reply, and the caller must free it.
    std::free(atom);
    connection_ = c;
    xWindow_ = static_cast<uint32_t>(info.info.x11.window);
    return true;
}

void ScreenProperty::Presented(SDL_Window* window) {
    // Nothing is sent when no screen was set, when the screen is the one already named, or when
    // there is no X connection.
    if (!next_ || next_ == shown_ || !Connect(window)) return;
    shown_ = next_;
    const auto value = static_cast<uint32_t>(*shown_);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, xWindow_, atom_, XCB_ATOM_CARDINAL, 32, 1,
                        &value);
    // Flushing sends the request at once rather than leaving it in XCB's buffer until a later
    // request.
    xcb_flush(connection_);
}
