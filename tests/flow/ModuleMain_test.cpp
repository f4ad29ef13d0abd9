// Start-up, window sizing and the close from any depth of nested waits, in virtual time.
#include "flow/ModuleMain.h"

#include <gtest/gtest.h>

#include "DefaultKeyFile.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"

namespace {

TEST(ModuleMain, StartsCentredAt640x480AndEndsWhenTheWindowCloses) {
    const TempFolder dir;
    VirtualHost host{dir.Path()};
    host.CloseAt(host.TimeGetTime() + 100);
    ModuleMain program(host);
    EXPECT_EQ(program.Main(), 0);
    const Host::Size client = host.ClientSize();
    EXPECT_EQ(client.width, 640);
    EXPECT_EQ(client.height, 480);
    const Host::Rect outer = host.WindowRect();
    EXPECT_EQ(outer.left, (1920 - 640 - VirtualHost::kFrameWidth) / 2);
    EXPECT_EQ(outer.top, (1080 - 480 - VirtualHost::kFrameHeight) / 2);
    EXPECT_FALSE(host.TimerPeriodActive());
    EXPECT_GE(host.Presents(), 1);
}

TEST(ModuleMain, AResizeIsUndoneAndRecentred) {
    const TempFolder dir;
    VirtualHost host{dir.Path()};
    const int32_t t0 = host.TimeGetTime();
    int seenWidth = 0;
    host.ResizeAt(t0 + 50, 800, 300);
    host.CallAt(t0 + 60, [&] { seenWidth = host.ClientSize().width; });
    host.CloseAt(t0 + 100);
    ModuleMain program(host);
    program.Main();
    EXPECT_EQ(seenWidth, 640);
    EXPECT_EQ(host.ClientSize().height, 480);
    EXPECT_EQ(host.WindowRect().left, (1920 - 640 - VirtualHost::kFrameWidth) / 2);
}

// The close arrives three waits deep; nothing after it in any of them may run, and the
// shutdown runs exactly once.
TEST(ModuleMain, CloseInsideNestedWaitsUnwindsEverything) {
    const TempFolder dir;
    VirtualHost host{dir.Path()};
    const int32_t t0 = host.TimeGetTime();
    int resumed = 0;
    host.CallAt(t0 + 10, [&] {
        G_Basic::WaitFor(1000);
        ++resumed;
    });
    host.CallAt(t0 + 20, [&] {
        G_Basic::WaitUntil(G_Basic::timeGetTime() + 1000);
        ++resumed;
    });
    host.CloseAt(t0 + 30);
    host.CallAt(t0 + 40, [&] { ++resumed; });
    ModuleMain program(host);
    EXPECT_EQ(program.Main(), 0);
    EXPECT_EQ(resumed, 0);
    EXPECT_FALSE(host.TimerPeriodActive());
    program.TerminateObjects();
    EXPECT_FALSE(host.TimerPeriodActive());
}

TEST(ModuleMain, TheTitleMenuExitClosesLikeTheFrame) {
    const TempFolder dir;
    VirtualHost host{dir.Path()};
    ModuleMain program(host);
    int after = 0;
    host.CallAt(host.TimeGetTime() + 10, [&] {
        G_Basic::host().CloseWindow();
        ++after;
    });
    EXPECT_EQ(program.Main(), 0);
    EXPECT_EQ(after, 0);
}

// The key controller is created at start-up: in an empty folder it writes the default key map.
TEST(ModuleMain, FirstStartWritesTheKeySection) {
    TempFolder dir;
    VirtualHost host{dir.Path()};
    host.CloseAt(host.TimeGetTime() + 100);
    ModuleMain program(host);
    program.Main();
    EXPECT_EQ(dir.Read("falKRIM.ini"), kDefaultKeyFile);
}

} // namespace
