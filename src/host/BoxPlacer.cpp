// BoxPlacer: a watcher thread that centres the message box over an unframed game window.
#include "host/BoxPlacer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

constexpr auto kPoll = std::chrono::milliseconds(10);

// XCB hands each failed request back as its reply's error instead of calling a process-wide
// handler, so windows of other clients that vanish meanwhile cannot disturb the game.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> Owned<Reply> Own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

Owned<xcb_query_tree_reply_t> Tree(xcb_connection_t* c, xcb_window_t w) {
    return Own(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
}

// True when no window manager has put a frame between the window and the root window.
bool Unframed(xcb_connection_t* c, xcb_window_t w) {
    const auto tree = Tree(c, w);
    return tree && tree->parent == tree->root;
}

bool IsBoxOf(xcb_connection_t* c, xcb_window_t candidate, xcb_window_t game) {
    const auto owner = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, candidate, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!owner || xcb_get_property_value_length(owner.get()) < 4 ||
        *static_cast<xcb_window_t*>(xcb_get_property_value(owner.get())) != game)
        return false;
    const auto a = Own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, candidate), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Moves a mapped box that is transient for the game window, and not yet at its centre, there.
void CentreBox(xcb_connection_t* c, xcb_window_t game) {
    const auto top = Tree(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root);
    if (!top) return;
    const xcb_window_t* children = xcb_query_tree_children(top.get());
    for (int i = 0; i < xcb_query_tree_children_length(top.get()); ++i) {
        if (!IsBoxOf(c, children[i], game)) continue;
        const auto g = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, game), nullptr));
        const auto b = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr));
        if (!g || !b) return;
        const int32_t x = g->x + (g->width - b->width) / 2, y = g->y + (g->height - b->height) / 2;
        if (b->x == x && b->y == y) return;
        const uint32_t at[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
        xcb_configure_window(c, children[i], XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
        xcb_flush(c);
    }
}

// Without a window manager nothing keeps what a window covered: the box first shows where SDL
// put it, and moved away it would leave a copy of itself on the game window, which cannot
// repaint while the box holds it. The window's present picture, set as its background, is what
// the server paints back instead; the background goes with the box.
class Backdrop {
  public:
    Backdrop(xcb_connection_t* c, xcb_window_t w) : c_(c), w_(w) {
        const auto g = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
        if (!g) return;
        pixmap_ = xcb_generate_id(c);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_pixmap(c, g->depth, pixmap_, w, g->width, g->height);
        xcb_create_gc(c, gc, w, 0, nullptr);
        xcb_copy_area(c, w, pixmap_, gc, 0, 0, 0, 0, g->width, g->height);
        xcb_free_gc(c, gc);
        xcb_change_window_attributes(c, w, XCB_CW_BACK_PIXMAP, &pixmap_);
        xcb_flush(c);
    }
    ~Backdrop() {
        if (!pixmap_) return;
        const uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(c_, w_, XCB_CW_BACK_PIXMAP, &none);
        xcb_free_pixmap(c_, pixmap_);
        xcb_flush(c_);
    }
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

  private:
    xcb_connection_t* c_;
    xcb_window_t w_;
    xcb_pixmap_t pixmap_ = 0;
};

} // namespace

BoxPlacer::BoxPlacer(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // SDL shows the box from a forked child. Under the sanitizers a thread that is still setting
    // up, and so allocating, at the fork can leave the child's allocator locked for good, and the
    // box never shows; so the box waits for the watcher's first look.
    std::latch started(1);
    watcher_ = std::thread([this, &started, game = info.info.x11.window] { Watch(game, started); });
    started.wait();
}

BoxPlacer::~BoxPlacer() {
    done_ = true;
    if (watcher_.joinable()) watcher_.join();
}

void BoxPlacer::Watch(unsigned long gameWindow, std::latch& started) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const auto game = static_cast<xcb_window_t>(gameWindow);
    const bool watching = !xcb_connection_has_error(c) && Unframed(c, game);
    if (watching) {
        const Backdrop backdrop(c, game);
        CentreBox(c, game);
        started.count_down();
        // SDL may place its box again after showing it, so the box is watched for as long as it is open.
        while (!done_) {
            std::this_thread::sleep_for(kPoll);
            CentreBox(c, game);
        }
    } else {
        started.count_down();
    }
    xcb_disconnect(c);
}
