// The game's message box draws its Japanese text in a session that names no UTF-8 locale.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"
#include <X11/Xutil.h>

using namespace std::chrono_literals;

namespace {

// Pixels of the box's top third that differ from its background: the text lines, as the button
// begins lower down even in a box with no text at all.
int InkInTextArea(Display* display, Window box) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, box, &a) || a.width < 2 || a.height < 3) return 0;
    XImage* image = XGetImage(display, box, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height / 3), AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long background = XGetPixel(image, 1, 1);
    int ink = 0;
    for (int y = 0; y < a.height / 3; ++y)
        for (int x = 0; x < a.width; ++x)
            ink += XGetPixel(image, x, y) != background;
    XDestroyImage(image);
    return ink;
}

// The game runs in a process of its own, which the fixture kills with its box on any failure,
// so a box that never shows or never closes cannot stall the run.
TEST(Smoke, BoxTextIsDrawnWithoutAUtf8Locale) {
    SmokeProcess game;
    // No records: the first thing shown is the box telling so.
    game.LoseRecords();
    ASSERT_TRUE(game.Start({"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"}, {"LC_ALL=C"}))
        << "the executable did not start";
    const std::optional<Window> box = game.FindWindow("Falkrim2");
    ASSERT_TRUE(box) << "no box about the missing records appeared";
    // Drawn once the box has handled its first exposure.
    int ink = 0;
    game.WaitFor([&] { return (ink = InkInTextArea(game.display(), *box)) >= 200; });
    EXPECT_GE(ink, 200) << "the box's text lines are blank";

    game.SendDeleteWindow(*box);
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared after the box";
    game.SendDeleteWindow(*window);
    EXPECT_TRUE(game.WaitExit(10s)) << "the game did not end after the close";
}

} // namespace
