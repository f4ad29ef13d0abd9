// A message box's Japanese text is drawn in a session that names no UTF-8 locale.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "host/SdlHost.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"
#include <X11/Xutil.h>

using namespace std::chrono_literals;

namespace {

// Pixels of the box's upper half that differ from its background: the text lines.
int InkInTextArea(Display* display, Window box) {
    const XWindowAttributes a = [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, box, &attributes);
        return attributes;
    }();
    XImage* image = XGetImage(display, box, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height / 2), AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long background = XGetPixel(image, 1, 1);
    int ink = 0;
    for (int y = 0; y < a.height / 2; ++y)
        for (int x = 0; x < a.width; ++x)
            ink += XGetPixel(image, x, y) != background;
    XDestroyImage(image);
    return ink;
}

// Run by ctest in a process of its own, on an X server of its own, with LC_ALL=C: a box shown
// on the display that the other smoke tests use once made it unusable for them.
TEST(SmokeMessageBox, JapaneseTextIsDrawnWithoutAUtf8Locale) {
    const char* lcAll = std::getenv("LC_ALL");
    if (!lcAll || std::string(lcAll) != "C") GTEST_SKIP() << "needs LC_ALL=C, as its ctest entry sets";
    SdlHost host;
    std::atomic<int> ink = -1;
    std::atomic<bool> closed = false;
    std::thread watcher([&] {
        SmokeProcess x;
        const std::optional<Window> box = x.FindWindow("falKRIM box");
        if (!box) return;
        // Drawn once the box has handled its first exposure.
        for (int attempt = 0; attempt < 60 && ink < 200; ++attempt) {
            std::this_thread::sleep_for(50ms);
            ink = InkInTextArea(x.display(), *box);
        }
        // Enter until the box is gone (it may take a moment to accept keys).
        const std::string enter = "xdotool key --window " + std::to_string(*box) + " Return >/dev/null 2>&1";
        for (int attempt = 0; attempt < 50 && !closed; ++attempt) {
            if (std::system(enter.c_str()) != 0) break;
            std::this_thread::sleep_for(200ms);
        }
    });
    const Host::Answer answer =
        host.MessageBox("スコアデータが見つかりません\r\nスコアデータを書き込めません\r\n"
                        "(開いている場合は閉じてください)",
                        "falKRIM box", Host::Buttons::Ok, Host::Icon::Error);
    closed = true;
    watcher.join();
    EXPECT_EQ(answer, Host::Answer::Ok);
    EXPECT_GE(ink, 200) << "the box's text lines are blank";
    std::printf("text pixels in the box: %d\n", ink.load());
}

} // namespace
