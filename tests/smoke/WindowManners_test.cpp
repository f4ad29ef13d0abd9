// The real window on a display without a window manager: its message boxes stand over it and
// leave nothing of themselves behind, and it carries its icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"
#include <X11/Xatom.h>

using namespace std::chrono_literals;

namespace {

bool Inside(const XWindowAttributes& inner, const XWindowAttributes& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The size of the first picture of the window's _NET_WM_ICON, or 0 x 0 for none.
std::pair<long, long> IconSize(Display* display, Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    std::pair<long, long> size{0, 0};
    if (XGetWindowProperty(display, w, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 2) {
        const long* values = reinterpret_cast<const long*>(data);
        size = {values[0], values[1]};
    }
    if (data) XFree(data);
    return size;
}

TEST(SmokeWindow, TheBoxStandsInsideTheWindowWhichHasItsIcon) {
    SmokeProcess game;
    game.LoseRecords();
    ASSERT_TRUE(game.Start()) << "the executable did not start";
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";
    // The icon is decoded by a library that loads once the window shows, so it follows the window.
    EXPECT_TRUE(SmokeProcess::WaitUpTo(5s, [&] {
        return IconSize(game.display(), *window) == std::pair<long, long>{64, 64};
    })) << "the window got no 64 x 64 icon";

    const std::optional<Window> box = game.FindWindow("Falkrim2");
    ASSERT_TRUE(box) << "no box about the missing records appeared";
    const XWindowAttributes w = game.Attributes(*window);
    XWindowAttributes b{};
    EXPECT_TRUE(game.WaitFor([&] { return Inside(b = game.Attributes(*box), w); }))
        << "box at " << b.x << "," << b.y << " " << b.width << "x" << b.height << ", window at " << w.x << ","
        << w.y << " " << w.width << "x" << w.height;
    RecordProperty("box", std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) +
                              "x" + std::to_string(b.height));
    // Nothing is drawn before the records are read, so the window beside and below the box comes to
    // be of one colour: no copy of the box stays where it first showed.
    const int right = b.x - w.x + b.width, below = b.y - w.y + b.height;
    const auto oneColour = [&] {
        std::vector<unsigned long> beside = game.Pixels(*window, right, 0, w.width - right, w.height);
        const std::vector<unsigned long> under = game.Pixels(*window, 0, below, w.width, w.height - below);
        beside.insert(beside.end(), under.begin(), under.end());
        return !beside.empty() &&
               std::count(beside.begin(), beside.end(), beside.front()) == static_cast<long>(beside.size());
    };
    EXPECT_TRUE(SmokeProcess::WaitUpTo(5s, oneColour))
        << "the window shows more than its one colour beside the box";

    game.SendDeleteWindow(*box);
    game.SendDeleteWindow(*window);
    EXPECT_TRUE(game.WaitExit(10s)) << "the game did not end after the close";
}

} // namespace
