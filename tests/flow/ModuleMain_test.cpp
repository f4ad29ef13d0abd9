// Start-up, window sizing and the close from any depth of nested waits, in virtual time.
#include "flow/ModuleMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DefaultKeyFile.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"
#include "score/clsScore.h"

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

// The key controller and the player controller are created at start-up. A first start (an empty
// folder) writes the default key map and the empty tables and shows nothing. Where the game has
// run before and the records are gone, that is told once: the empty tables written then keep
// the next start quiet.
TEST(ModuleMain, FirstStartIsQuietAndRecordsLostLaterAreToldOnce) {
    TempFolder dir;
    // The sound archive in place, so that the records are all there is to tell.
    std::filesystem::copy_file(std::string(FALKRIM_SOURCE_DIR) + "/assets/sound.dat", dir.File("sound.dat"));
    const auto start = [&dir] {
        VirtualHost host{dir.Path()};
        host.CloseAt(host.TimeGetTime() + 100);
        ModuleMain program(host);
        program.Main();
        std::vector<std::string> texts;
        for (const VirtualHost::Box& box : host.Boxes())
            texts.push_back(box.text);
        return texts;
    };
    EXPECT_EQ(start(), std::vector<std::string>{});
    EXPECT_EQ(dir.Read("falKRIM.ini"), kDefaultKeyFile);
    {
        VirtualHost host{dir.Path()};
        const G_Basic::HostScope scope(host);
        clsScore empty;
        ASSERT_TRUE(empty.LoadScore(dir.File("score.dat")));
        EXPECT_EQ(empty.GetScoreA(0, 0), 0);
        EXPECT_EQ(empty.GetModeA(), 0);
    }

    std::filesystem::remove(dir.File("score.dat"));
    EXPECT_EQ(start(), std::vector<std::string>{"スコアデータが見つかりません"});
    EXPECT_EQ(start(), std::vector<std::string>{});
}

// A program folder the player may not write: the settings are read and written in the data
// folder, and ".\" paths in them are relative to it.
TEST(ModuleMain, SettingsLiveInTheDataFolder) {
    TempFolder programFolder, data;
    VirtualHost host{programFolder.Path()};
    host.SetSettingsFolder(data.Path());
    host.CloseAt(host.TimeGetTime() + 100);
    ModuleMain program(host);
    program.Main();
    EXPECT_EQ(data.Read("falKRIM.ini"), kDefaultKeyFile);
    EXPECT_FALSE(programFolder.Exists("falKRIM.ini"));
}

// "Scale" sizes the client area as a whole multiple of 640 x 480, as far as the 1920 x 1080
// screen allows; a resize is undone to the scaled size.
TEST(ModuleMain, ScaleSizesTheWindowAndAResizeReturnsToIt) {
    const struct {
        const char* value;
        int width;
    } cases[] = {{"2", 1280}, {"3", 1280}, {"9", 1280}, {"0", 640}, {"-2", 640}, {"x", 640}, {"1", 640}};
    for (const auto& c : cases) {
        TempFolder dir;
        dir.Write("falKRIM.ini", std::string("[WINDOW]\r\nScale=") + c.value + "\r\n");
        VirtualHost host{dir.Path()};
        const int32_t t0 = host.TimeGetTime();
        int resizedWidth = 0;
        host.ResizeAt(t0 + 50, 700, 500);
        host.CallAt(t0 + 60, [&] { resizedWidth = host.ClientSize().width; });
        host.CloseAt(t0 + 100);
        ModuleMain program(host);
        program.Main();
        EXPECT_EQ(resizedWidth, c.width) << c.value;
        EXPECT_EQ(host.ClientSize().height, c.width * 3 / 4) << c.value;
        EXPECT_EQ(host.WindowRect().left, (1920 - c.width - VirtualHost::kFrameWidth) / 2) << c.value;
        EXPECT_FALSE(host.Fullscreen());
    }
}

TEST(ModuleMain, FullscreenSettingStartsFullscreen) {
    TempFolder dir;
    dir.Write("falKRIM.ini", "[WINDOW]\r\nFullscreen=1\r\n");
    VirtualHost host{dir.Path()};
    host.CloseAt(host.TimeGetTime() + 100);
    ModuleMain program(host);
    program.Main();
    EXPECT_TRUE(host.Fullscreen());
}

// Pads send the keys the map holds at each press, and nothing on the key configuration screen.
TEST(ModuleMain, PadsAskTheKeyMap) {
    TempFolder dir;
    struct PadHost : VirtualHost {
        using VirtualHost::VirtualHost;
        int16_t Key(int player, PadCommand c) { return PadKeyMap() ? PadKeyMap()(player, c) : -1; }
    } host{dir.Path()};
    std::vector<int> keys;
    host.CallAt(host.TimeGetTime() + 10, [&] {
        keys.push_back(host.Key(0, Host::PadCommand::Left));
        keys.push_back(host.Key(1, Host::PadCommand::TurnRight));
        keys.push_back(host.Key(1, Host::PadCommand::Decide));
        G_Basic::SetScreenState(99);
        keys.push_back(host.Key(0, Host::PadCommand::Left));
    });
    host.CloseAt(host.TimeGetTime() + 100);
    ModuleMain program(host);
    program.Main();
    EXPECT_EQ(keys, (std::vector<int>{86, 190, 13, 0}));
    EXPECT_EQ(host.Key(0, Host::PadCommand::Left), -1) << "the mapping goes with the key controller";
}

} // namespace
