// The window given only the changes of a frame, on the virtual host, and given it whole whenever
// it may have lost its picture.
#include "host/ShownFrame.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "host/HostEvents.h"
#include "host/Surface.h"
#include "host/VirtualHost.h"

namespace {

bool Same(const Surface& a, const Surface& b) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.GetPixel(x, y) == b.GetPixel(x, y))) return false;
    return true;
}

// A window whose repaint presents the frame, as the game's does.
struct Window : HostEvents {
    VirtualHost& host;
    const Surface& frame;
    Window(VirtualHost& h, const Surface& f) : host(h), frame(f) {}
    void KeyDown(int16_t, int16_t) override {}
    void KeyUp(int16_t, int16_t) override {}
    void CloseRequested() override {}
    void Resized() override {}
    void Repaint() override { host.Present(frame); }
};

class ShownFrameTest : public ::testing::Test {
  protected:
    ShownFrameTest() { host.SetEvents(&window); }
    // Lets the scripted event at the next millisecond in.
    void Deliver() {
        host.Sleep(1);
        host.DoEvents();
    }

    TempFolder folder;
    VirtualHost host{folder.Path()};
    Surface frame{640, 480};
    Window window{host, frame};
};

// Parts drawn between presents all reach the window, at the surface's edges too.
TEST_F(ShownFrameTest, WhatWasDrawnReachesTheWindow) {
    frame.FillRect(0, 0, 640, 480, {10, 20, 30});
    host.Present(frame);
    EXPECT_TRUE(Same(host.Screen(), frame));
    frame.FillRect(100, 100, 16, 16, {200, 0, 0});
    frame.FillRect(-5, 470, 20, 30, {0, 0, 200});
    frame.SetPixel(639, 479, {0, 200, 0});
    host.Present(frame);
    EXPECT_TRUE(Same(host.Screen(), frame));
}

// The window is given the whole frame after it was uncovered or resized, and when it showed
// another frame last, even with nothing drawn on this one since.
TEST_F(ShownFrameTest, AWindowThatMayHaveLostItsPictureIsGivenTheWholeFrame) {
    frame.FillRect(0, 0, 640, 480, {10, 20, 30});
    host.Present(frame);
    for (const char* lost : {"uncovered", "resized", "other frame"}) {
        SCOPED_TRACE(lost);
        const std::string why = lost;
        if (why == "uncovered") {
            host.RepaintAt(host.TimeGetTime() + 1);
            Deliver();
        } else if (why == "resized") {
            host.ResizeAt(host.TimeGetTime() + 1, 700, 500);
            Deliver();
            EXPECT_EQ(host.Screen().GetPixel(5, 5), VirtualHost::kSpoilt);
            host.Present(frame);
        } else {
            Surface other(640, 480);
            host.Present(other);
            host.Present(frame);
        }
        EXPECT_TRUE(Same(host.Screen(), frame));
    }
}

} // namespace
