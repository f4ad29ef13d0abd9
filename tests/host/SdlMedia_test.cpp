// Real music and sound effects through SDL_mixer on the dummy audio driver, and no device at all.
#include "host/SdlMedia.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "MediaFiles.h"
#include "TempFolder.h"

namespace {

// Media files are made once per suite in a shared temporary folder, and each test gets its own
// SdlMedia and reply string.
class SdlMediaTest : public ::testing::Test {
  protected:
    // The OGG track is made by running sox, and its success is only recorded, so if sox fails just
    // the test that needs the file fails.
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>();
        dir = folder->Dir();
        MediaFiles::Write(dir / "short.wav", MediaFiles::Wav(300));
        MediaFiles::Write(dir / "short.mid", MediaFiles::Midi());
        const std::string sox =
            "sox -q -n -r 22050 -c 1 \"" + (dir / "short.ogg").string() + "\" synth 0.3 sine 440";
        oggMade = std::system(sox.c_str()) == 0;
        // Written as a .wma file for the open-time test, which expects it to be refused with
        // ERR_UNSUPPORTED_TYPE.
        MediaFiles::Write(dir / "song.wma", {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9});
        // 4000 copies of one byte under an .mp3 name, which the open-time test expects to fail
        // with ERR_NOT_PLAYABLE.
        MediaFiles::Write(dir / "noise.mp3", std::vector<uint8_t>(4000, 0x41));
    }

    // Returns the command's error code, 0 on success, and leaves the text answer in reply.
    uint32_t Send(const std::string& command) { return media.SendString(command, reply); }
    std::string Mode(const std::string& alias) {
        Send("Status " + alias + " mode");
        return reply;
    }
    // Polls the mode in real time until the track has ended, up to a generous limit.
    bool EndsWithin(const std::string& alias, std::chrono::milliseconds limit) {
        // The wait runs on the steady clock and polls every 20 ms, so changes to the wall clock
        // cannot shorten or stretch it.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (Mode(alias) == "stopped") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    static void TearDownTestSuite() { folder.reset(); }

    static inline std::unique_ptr<TempFolder> folder;
    static inline std::filesystem::path dir;
    static inline bool oggMade = false;
    SdlMedia media;
    std::string reply;
};

TEST_F(SdlMediaTest, ShortTracksOpenPlayAndEnd) {
    // These tests need a working audio device and stop here on a silent SdlMedia.
    ASSERT_FALSE(media.Silent());
    ASSERT_TRUE(oggMade) << "sox could not make the OGG test track (scripts/setup installs sox)";
    const struct {
        const char* file;
        const char* type;
    } tracks[] = {{"short.wav", " type waveaudio"}, {"short.ogg", ""}, {"short.mid", " type MPEGVideo"}};
    for (const auto& t : tracks) {
        SCOPED_TRACE(t.file);
        // All the files reuse one alias, which is free again only because each track is closed at
        // the end of its pass.
        ASSERT_EQ(Send("Open \"" + (dir / t.file).string() + "\"" + t.type + " alias FALKRIM01"), 0u)
            << Mix_GetError();
        EXPECT_EQ(Send("Set FALKRIM01 time format milliseconds"), 0u);
        EXPECT_EQ(Mode("FALKRIM01"), "stopped");
        EXPECT_EQ(Send("Play FALKRIM01 from 0 notify"), 0u);
        EXPECT_EQ(Mode("FALKRIM01"), "playing");
        // The limit is far beyond the track's length, so a slow machine does not fail the test.
        EXPECT_TRUE(EndsWithin("FALKRIM01", std::chrono::seconds(10)));
        // Played again after its end, it starts over; a stop ends it at once.
        EXPECT_EQ(Send("Play FALKRIM01 from 0 notify"), 0u);
        EXPECT_EQ(Mode("FALKRIM01"), "playing");
        EXPECT_EQ(Send("Stop FALKRIM01"), 0u);
        EXPECT_EQ(Mode("FALKRIM01"), "stopped");
        EXPECT_EQ(Send("Close FALKRIM01"), 0u);
    }
}

// Played with repeat, a track starts over at its end until it is stopped.
TEST_F(SdlMediaTest, RepeatKeepsATrackPlaying) {
    // Opened without a type word, the MIDI file is still accepted.
    ASSERT_EQ(Send("Open \"" + (dir / "short.mid").string() + "\" alias M"), 0u);
    EXPECT_EQ(Send("Play M from 0 repeat"), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // three times the track's length
    EXPECT_EQ(Mode("M"), "playing");
    EXPECT_EQ(Send("Stop M"), 0u);
    EXPECT_EQ(Mode("M"), "stopped");
}

// A track from memory is only decoded when it is played: bytes that are no music open, and fail
// only then. A built-in tune plays.
TEST(SdlMediaMemory, TracksFromMemoryAreDecodedWhenPlayed) {
    // The subclass only exposes the protected OpenTrack and StartTrack so the test can call them.
    struct Device : SdlMedia {
        using SdlMedia::OpenTrack;
        using SdlMedia::StartTrack;
    } device;
    ASSERT_FALSE(device.Silent());
    static const unsigned char kNoMusic[] = {'n', 'o', ' ', 'm', 'u', 's', 'i', 'c', 0, 1, 2, 3};
    int track = 0;
    // Opening bytes that are not music succeeds, and the failure comes at StartTrack as
    // ERR_PLAY_FAILED.
    EXPECT_EQ(device.OpenTrack(kNoMusic, "broken.ogg", track), 0u);
    EXPECT_EQ(device.StartTrack(track, 0, false), MediaLayer::ERR_PLAY_FAILED);

    std::string reply;
    // A built-in tune is opened by its name alone, with no folder, and keeps playing under repeat.
    ASSERT_EQ(device.SendString("Open \"title.ogg\" type builtin alias T", reply), 0u);
    EXPECT_EQ(device.SendString("Play T from 0 repeat", reply), 0u) << Mix_GetError();
    EXPECT_EQ(device.SendString("Status T mode", reply), 0u);
    EXPECT_EQ(reply, "playing");
    EXPECT_EQ(device.SendString("Close T", reply), 0u);
}

TEST_F(SdlMediaTest, LengthOfAWaveTrack) {
    ASSERT_EQ(Send("Open \"" + (dir / "short.wav").string() + "\" type waveaudio alias W"), 0u);
    // No time format is set here, and the length still comes back within 5 of the value given to
    // MediaFiles::Wav.
    EXPECT_EQ(Send("Status W length"), 0u);
    EXPECT_NEAR(std::stoi(reply), 300, 5);
}

TEST_F(SdlMediaTest, WmaAndNonAudioFailAtOpen) {
    EXPECT_EQ(Send("Open \"" + (dir / "song.wma").string() + "\" type MPEGVideo2 alias A"),
              MediaLayer::ERR_UNSUPPORTED_TYPE);
    EXPECT_EQ(Send("Open \"" + (dir / "noise.mp3").string() + "\" type MPEGVideo alias B"),
              MediaLayer::ERR_NOT_PLAYABLE);
    // An Open that fails leaves no alias behind, so A is unknown afterwards.
    EXPECT_EQ(Send("Play A from 0 notify"), MediaLayer::ERR_NO_SUCH_ALIAS);
}

TEST_F(SdlMediaTest, SoundFromMemoryOnOneChannel) {
    const std::vector<uint8_t> beep = MediaFiles::Wav(400);
    EXPECT_TRUE(media.PlaySound(beep, MediaLayer::SND_ASYNC | MediaLayer::SND_MEMORY));
    // Mix_Playing(-1) counts busy channels across the mixer, so 1 means exactly one sound is
    // playing.
    EXPECT_EQ(Mix_Playing(-1), 1);
    // A new sound replaces the one that plays.
    EXPECT_TRUE(media.PlaySound(MediaFiles::Wav(50), 5));
    // The count is still 1 after a second sound starts, because the new sound takes the place of
    // the first instead of playing beside it.
    EXPECT_EQ(Mix_Playing(-1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Looping goes on until stopped by an empty image.
    EXPECT_TRUE(media.PlaySound(MediaFiles::Wav(50), 5 | MediaLayer::SND_LOOP));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Mix_Playing(-1), 1);
    // The empty image returns false, yet it stops the looping sound.
    EXPECT_FALSE(media.PlaySound({}, 5));
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Bytes that are not a wave image play nothing and do no harm.
    EXPECT_FALSE(media.PlaySound({'R', 'I', 'F', 'F', 1, 2, 3}, 5));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(SdlMediaNoDevice, RunsSilentWithOneLine) {
    // The driver variable is saved and then set to a name no driver has, so opening audio fails
    // inside SdlMedia's constructor.
    const std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    ::testing::internal::CaptureStderr();
    std::string err;
    {
        SdlMedia media;
        // Only the constructor's output is captured, so the calls after it are not part of the
        // one-line check.
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(media.Silent());
        const TempFolder temp;
        const auto dir = temp.Dir();
        MediaFiles::Write(dir / "a.wav", MediaFiles::Wav(100));
        std::string reply;
        // Without a device, Open and Play still succeed, but the track reads as stopped and
        // PlaySound reports false.
        EXPECT_EQ(media.SendString("Open \"" + (dir / "a.wav").string() + "\" type waveaudio alias A", reply),
                  0u);
        EXPECT_EQ(media.SendString("Play A from 0 notify", reply), 0u);
        EXPECT_EQ(media.SendString("Status A mode", reply), 0u);
        EXPECT_EQ(reply, "stopped");
        EXPECT_FALSE(media.PlaySound(MediaFiles::Wav(100), 5));
    }
    // The variable is put back only after media has been destroyed at the end of the block.
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_NE(err.find("no audio device"), std::string::npos) << err;
    // Exactly one newline means the missing device is reported once, not once per call.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

} // namespace
