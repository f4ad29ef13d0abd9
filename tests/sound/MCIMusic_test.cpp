// The music player's command texts, its entry states and its guards.
#include "sound/MCIMusic.h"

#include <gtest/gtest.h>

#include "MediaFiles.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"

namespace {

// Every test gets a fresh temporary folder and a VirtualHost installed through HostScope, so the
// player's command texts are recorded by host.Media() and not sent to a device. The members are
// initialized in declaration order: dir and host read temp, and hostScope reads host, so temp must
// stay first.
class MCIMusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"a.wav", "b.ogg", "c.mp3"})
            MediaFiles::Write(dir / name, MediaFiles::Wav(10));
        MediaFiles::Write(dir / "d.MID", MediaFiles::Midi(400000));
        // Four bytes under a .wma name: the table below expects this entry to be refused as an
        // unsupported type.
        MediaFiles::Write(dir / "e.wma", {0x30, 0x26, 0xB2, 0x75});
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    // The host keeps every command since its last ClearRecords, so tests clear it just before the
    // step they check.
    const std::vector<std::string>& Sent() { return host.Media().Commands(); }

    TempFolder temp;
    std::filesystem::path dir = temp.Dir();
    VirtualHost host{temp.Path()};
    G_Basic::HostScope hostScope{host};
};

TEST_F(MCIMusicTest, OpenCommandTextsByFileName) {
    struct Case {
        const char* file;
        const char* type;
        bool opens;
    };
    // The type each name should add to the Open text: upper-case .MID is opened as MPEGVideo like
    // .mp3, .ogg gets no type, and only the .wma entry fails.
    const Case cases[] = {{"a.wav", " type waveaudio", true},
                          {"d.MID", " type MPEGVideo", true},
                          {"c.mp3", " type MPEGVideo", true},
                          {"e.wma", " type MPEGVideo2", false},
                          {"b.ogg", "", true}};
    // Each case uses a new alias, FALKRIM01 to FALKRIM05. Each case also uses its own MCIMusic, so
    // GetFreeNumber is 1 every time.
    int slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MCIMusic music;
        const int32_t n = music.GetFreeNumber();
        ASSERT_EQ(n, 1);
        music.LoadFromFile(n, Path(c.file));
        const std::string alias = "FALKRIM0" + std::to_string(slot++);
        ASSERT_TRUE(music.ChangeAlias(n, alias));
        // Cleared after ChangeAlias, so Sent()[0] is the Open command itself.
        host.Media().ClearRecords();
        EXPECT_EQ(music.MusicOpen(n), c.opens);
        ASSERT_FALSE(Sent().empty());
        EXPECT_EQ(Sent()[0], "Open \"" + Path(c.file) + "\"" + c.type + " alias " + alias);
        // A good open sends exactly the Open command and the time-format Set. A refused one sends
        // only the Open and leaves the unsupported-type error text.
        if (c.opens) {
            EXPECT_EQ(Sent(),
                      (std::vector<std::string>{Sent()[0], "Set " + alias + " time format milliseconds"}));
            EXPECT_EQ(music.GetCurrentIndex(), n);
            EXPECT_EQ(music.MCIError(), "");
        } else {
            EXPECT_EQ(Sent().size(), 1u);
            EXPECT_EQ(music.MCIError(), MediaLayer::ErrorString(MediaLayer::ERR_UNSUPPORTED_TYPE));
        }
    }
}

// Only the MIDI entry answers a tempo, through a Status query under its default alias. Once the
// wave entry is current, music_Tempo returns -1 without sending anything. SetTimeFormat with MTIME
// is accepted for entry 1 but not entry 2.
TEST_F(MCIMusicTest, CapitalMidIsMidiForTheTempo) {
    MCIMusic music;
    music.LoadFromFile(1, Path("d.MID"));
    music.LoadFromFile(2, Path("a.wav"));
    EXPECT_EQ(music.music_Tempo(), -1); // nothing opened yet
    ASSERT_TRUE(music.MusicOpen(1));
    EXPECT_EQ(music.music_Tempo(), 150);
    EXPECT_EQ(Sent().back(), "Status MCIMUSIC01 tempo");
    ASSERT_TRUE(music.MusicOpen(2));
    host.Media().ClearRecords();
    EXPECT_EQ(music.music_Tempo(), -1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(music.SetTimeFormat(1, MCIMusic::TIMEFORMAT_MTIME));
    EXPECT_FALSE(music.SetTimeFormat(2, MCIMusic::TIMEFORMAT_MTIME));
    EXPECT_FALSE(music.SetTimeFormat(2, 2));
    EXPECT_EQ(music.music_Length(), 0);
    EXPECT_EQ(music.music_Position(), 0);
}

// Before anything opens, the status is empty and the position is -1. Loading a missing file and
// then a real one into entry 1 leaves it ready.
TEST_F(MCIMusicTest, EntryStatesAndPlayback) {
    MCIMusic music;
    EXPECT_EQ(music.music_Status(), "");
    EXPECT_EQ(music.music_Position(), -1);
    EXPECT_FALSE(music.MusicOpen(1)); // not in use: nothing is sent
    music.LoadFromFile(1, Path("missing.wav"));
    music.LoadFromFile(1, Path("a.wav"));
    EXPECT_FALSE(music.ChangeAlias(1, ""));
    EXPECT_FALSE(music.MusicPlay(1));
    // A refused play leaves no error code and sends nothing.
    EXPECT_EQ(music.LastError(), 0u);
    EXPECT_TRUE(Sent().empty());

    ASSERT_TRUE(music.MusicOpen(1));
    EXPECT_FALSE(music.ChangeAlias(1, "LATE")); // an open entry keeps its alias
    // An open entry is in use, so the first free number moves to 2.
    EXPECT_EQ(music.GetFreeNumber(), 2);
    EXPECT_TRUE(music.MusicPlay(1));
    EXPECT_EQ(Sent().back(), "Play MCIMUSIC01 from 0 notify");
    EXPECT_TRUE(music.music_IsPlaying());
    EXPECT_EQ(music.music_Status(), "playing");
    EXPECT_TRUE(music.MusicStop(1));
    EXPECT_FALSE(music.music_IsPlaying());
    // Closing frees the entry: the current index drops to 0, entry 1 is free again, and a second
    // close fails.
    EXPECT_TRUE(music.MusicClose(1));
    EXPECT_EQ(music.GetCurrentIndex(), 0);
    EXPECT_EQ(music.GetFreeNumber(), 1);
    EXPECT_FALSE(music.MusicClose(1));

    host.Media().ClearRecords();
    // 0, 100 and -1 lie outside the entries. Loading there is ignored, every call returns false,
    // and no command is sent.
    for (int32_t bad : {0, 100, -1}) {
        music.LoadFromFile(bad, Path("a.wav"));
        EXPECT_FALSE(music.MusicOpen(bad));
        EXPECT_FALSE(music.MusicPlay(bad));
        EXPECT_FALSE(music.MusicStop(bad));
        EXPECT_FALSE(music.MusicClose(bad));
        EXPECT_FALSE(music.SetTimeFormat(bad, 0));
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MCIMusicTest, PathWithADoubleQuoteIsRefusedUnsent) {
    // The quote and alias words in the name would change the quoted Open text, so the open is
    // refused before anything is sent.
    const std::string path = Path("x\" alias FALKRIM01 x.wav");
    MediaFiles::Write(path, MediaFiles::Wav(10));
    MCIMusic music;
    music.LoadFromFile(1, path);
    EXPECT_FALSE(music.MusicOpen(1));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(music.MCIError(), MediaLayer::ErrorString(MediaLayer::ERR_BAD_FILE_NAME));
}

// Releasing the player sends Stop then Close for each open entry, in entry order. Entry 2 was
// loaded but never opened, so it gets nothing.
TEST_F(MCIMusicTest, ReleaseClosesEveryOpenEntry) {
    {
        MCIMusic music;
        music.LoadFromFile(1, Path("a.wav"));
        music.LoadFromFile(2, Path("b.ogg"));
        music.LoadFromFile(3, Path("c.mp3"));
        ASSERT_TRUE(music.MusicOpen(1));
        ASSERT_TRUE(music.MusicOpen(3));
        host.Media().ClearRecords();
    }
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Stop MCIMUSIC01", "Close MCIMUSIC01", "Stop MCIMUSIC03",
                                                "Close MCIMUSIC03"}));
}

} // namespace
