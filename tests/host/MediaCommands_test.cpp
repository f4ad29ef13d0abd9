// The media command texts, as the virtual layer answers them through the shared interpreter.
#include "host/VirtualMedia.h"

#include <gtest/gtest.h>

#include <set>

#include "MediaFiles.h"
#include "OddFiles.h"
#include "TempFolder.h"

namespace {

// Each test gets a fresh temporary folder holding a short WAV, a MIDI file with a tempo of 400000,
// an eight-byte c.wma and a text file, and its own VirtualMedia whose reply text lands in reply.
class MediaCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MediaFiles::Write(dir / "a.wav", MediaFiles::Wav(100));
        MediaFiles::Write(dir / "b.MID", MediaFiles::Midi(400000));
        MediaFiles::Write(dir / "c.wma", {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11});
        MediaFiles::Write(dir / "notes.txt", {'h', 'e', 'l', 'l', 'o'});
    }
    // Returns the command's error code and leaves its reply text in reply, where the following
    // checks read it.
    uint32_t Send(const std::string& command) { return media.SendString(command, reply); }
    // Wraps the file's full path in double quotes, the way the Open commands below name a file.
    std::string Q(const char* name) const {
        return std::string(1, '"').append((dir / name).string()).append(1, '"');
    }

    TempFolder temp;
    // dir is built from temp, which works only because temp is declared first and members are
    // built in declaration order.
    std::filesystem::path dir = temp.Dir();
    VirtualMedia media;
    std::string reply;
};

TEST_F(MediaCommandsTest, OpenResults) {
    struct Case {
        std::string command;
        uint32_t code;
    };
    // The cases run in order against one media object, so later ones depend on earlier ones: the
    // second Open is refused because FALKRIM01 is already taken (the alias matches as falkrim01
    // too), and Close FALKRIM03 finds no alias because that Open failed.
    const Case cases[] = {
        {"Open " + Q("a.wav") + " type waveaudio alias FALKRIM01", MediaLayer::ERR_NONE},
        {"open " + Q("a.wav") + " alias falkrim01", MediaLayer::ERR_ALIAS_IN_USE},
        {"Open " + Q("b.MID") + " type MPEGVideo alias FALKRIM02", MediaLayer::ERR_NONE},
        {"Open " + Q("c.wma") + " type MPEGVideo2 alias FALKRIM03", MediaLayer::ERR_UNSUPPORTED_TYPE},
        {"Open " + Q("missing.wav") + " type waveaudio alias FALKRIM04", MediaLayer::ERR_FILE_NOT_FOUND},
        {"Open " + Q("notes.txt") + " alias FALKRIM05", MediaLayer::ERR_NOT_PLAYABLE},
        {"Open \"" + (dir / "a.wav").string() + " alias FALKRIM06", MediaLayer::ERR_BAD_SYNTAX},
        {"Open " + Q("a.wav") + " alias", MediaLayer::ERR_BAD_SYNTAX},
        {"Open " + Q("a.wav") + " shareable alias X", MediaLayer::ERR_BAD_SYNTAX},
        {"Open", MediaLayer::ERR_BAD_SYNTAX},
        {"Open \"a.ogg\" type builtin alias TUNE", MediaLayer::ERR_NONE},
        {"Open \"z.ogg\" type builtin alias NONE", MediaLayer::ERR_FILE_NOT_FOUND},
        {"Open \"sprite.bmp\" type builtin alias ART", MediaLayer::ERR_NOT_PLAYABLE},
        {"", MediaLayer::ERR_UNKNOWN_COMMAND},
        {"Pause FALKRIM01", MediaLayer::ERR_UNKNOWN_COMMAND},
        {"Play FALKRIM09 from 0 notify", MediaLayer::ERR_NO_SUCH_ALIAS},
        {"Close FALKRIM03", MediaLayer::ERR_NO_SUCH_ALIAS},
        {"Play FALKRIM01 to 5", MediaLayer::ERR_BAD_SYNTAX},
        {"Status FALKRIM01 volume", MediaLayer::ERR_BAD_SYNTAX},
        {"Set FALKRIM01 time format frames", MediaLayer::ERR_BAD_SYNTAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Send(c.command), c.code) << c.command;
    // Commands() grows by one for every command sent, accepted or refused, so it ends with as many
    // entries as there are cases, twenty.
    EXPECT_EQ(media.Commands().size(), std::size(cases));
}

// A music path that names no regular file is not found, at once; a file far larger than any
// real one of its kind is not playable, and is not read.
TEST_F(MediaCommandsTest, OddAndOversizedFilesAreRefusedAtOnce) {
    // Every kind is opened under the same alias ODD; that works only because each Open is refused
    // and the alias is never taken.
    for (const OddFile::Kind kind : OddFile::AllKinds()) {
        const OddFile odd(dir / "odd.wav", kind);
        const uint32_t expected =
            kind == OddFile::Kind::Huge ? MediaLayer::ERR_NOT_PLAYABLE : MediaLayer::ERR_FILE_NOT_FOUND;
        // MillisecondsOf times the lambda; the 500 ms bound checks that the refusal comes without
        // waiting on the file.
        EXPECT_LT(MillisecondsOf([&] { EXPECT_EQ(Send("Open " + Q("odd.wav") + " alias ODD"), expected); }),
                  500)
            << OddFile::Name(kind);
    }
    // A synthesizer reads MIDI whole, so its limit is far lower.
    MediaFiles::Write(dir / "big.mid", MediaFiles::Midi(400000));
    // 17u << 20 is 17 MiB, refused; the same file cut to 15 MiB opens, so the MIDI limit lies
    // between the two. BIG is free again because the first Open failed.
    std::filesystem::resize_file(dir / "big.mid", 17u << 20);
    EXPECT_EQ(Send("Open " + Q("big.mid") + " alias BIG"), MediaLayer::ERR_NOT_PLAYABLE);
    std::filesystem::resize_file(dir / "big.mid", 15u << 20);
    EXPECT_EQ(Send("Open " + Q("big.mid") + " alias BIG"), MediaLayer::ERR_NONE);
}

TEST_F(MediaCommandsTest, ModeFollowsPlayStopEndAndClose) {
    ASSERT_EQ(Send("Open " + Q("a.wav") + " type waveaudio alias FALKRIM01"), 0u);
    ASSERT_EQ(Send("Open " + Q("b.MID") + " type MPEGVideo alias FALKRIM02"), 0u);
    EXPECT_EQ(Send("Status FALKRIM01 mode"), 0u);
    EXPECT_EQ(reply, "stopped");
    EXPECT_EQ(Send("Play FALKRIM01 from 0 notify"), 0u);
    EXPECT_EQ(Send("STATUS falkrim01 MODE"), 0u);
    EXPECT_EQ(reply, "playing");
    EXPECT_EQ(media.PlayingPath(), (dir / "a.wav").string());
    // EndTrack ends the current track as if it had run out; played with notify, the alias goes
    // back to stopped.
    media.EndTrack();
    EXPECT_EQ(Send("Status FALKRIM01 mode"), 0u);
    EXPECT_EQ(reply, "stopped");

    // One music stream: starting another track ends the first.
    EXPECT_EQ(Send("Play FALKRIM01 from 0 notify"), 0u);
    EXPECT_EQ(Send("Play FALKRIM02 from 0 notify"), 0u);
    Send("Status FALKRIM01 mode");
    EXPECT_EQ(reply, "stopped");
    EXPECT_EQ(Send("Stop FALKRIM02"), 0u);
    Send("Status FALKRIM02 mode");
    EXPECT_EQ(reply, "stopped");

    EXPECT_EQ(Send("Close FALKRIM01"), 0u);
    // Once closed the alias is unknown, and a refused Status leaves reply empty.
    EXPECT_EQ(Send("Status FALKRIM01 mode"), MediaLayer::ERR_NO_SUCH_ALIAS);
    EXPECT_EQ(reply, "");
    // The alias is free again.
    EXPECT_EQ(Send("Open " + Q("a.wav") + " alias FALKRIM01"), 0u);
}

TEST_F(MediaCommandsTest, TempoAndSongPointerOnlyForMidi) {
    ASSERT_EQ(Send("Open " + Q("a.wav") + " type waveaudio alias W"), 0u);
    ASSERT_EQ(Send("Open " + Q("b.MID") + " type MPEGVideo alias M"), 0u);
    EXPECT_EQ(Send("Status M tempo"), 0u);
    // 60000000 microseconds a minute divided by 400000 a quarter note gives 150.
    EXPECT_EQ(reply, "150"); // 400000 microseconds a quarter note
    EXPECT_EQ(Send("Status W tempo"), MediaLayer::ERR_BAD_PARAMETER);
    EXPECT_EQ(Send("Set W time format song pointer"), MediaLayer::ERR_BAD_PARAMETER);
    EXPECT_EQ(Send("Set M time format song pointer"), 0u);
    EXPECT_EQ(Send("Set M time format milliseconds"), 0u);
    // ms is taken as well as milliseconds.
    EXPECT_EQ(Send("Set W time format ms"), 0u);
    EXPECT_EQ(Send("Status W position"), 0u);
    EXPECT_EQ(reply, "0");
}

// A built-in tune is no MIDI file (it has no tempo to tell); played with repeat it never runs out.
TEST_F(MediaCommandsTest, BuiltInTuneRepeatsUntilStopped) {
    ASSERT_EQ(Send("Open \"g.ogg\" type builtin alias G"), 0u);
    EXPECT_EQ(Send("Status G tempo"), MediaLayer::ERR_BAD_PARAMETER);
    EXPECT_EQ(Send("Play G from 0 repeat"), 0u);
    EXPECT_EQ(media.PlayingPath(), "g.ogg");
    // With repeat the ended track starts over, so the alias stays playing and keeps its path.
    media.EndTrack();
    EXPECT_EQ(Send("Status G mode"), 0u);
    EXPECT_EQ(reply, "playing");
    EXPECT_EQ(Send("Stop G"), 0u);
    EXPECT_EQ(media.PlayingPath(), "");
    EXPECT_EQ(Send("Play G from 0 notify"), 0u);
    media.EndTrack();
    // Played with notify, the end of the track leaves nothing playing.
    EXPECT_EQ(media.PlayingPath(), "");
}

TEST(MediaLayer, ErrorTextsAreDistinctAndEmptyForSuccess) {
    EXPECT_EQ(MediaLayer::ErrorString(MediaLayer::ERR_NONE), "");
    std::set<std::string> texts;
    // The codes from ERR_UNKNOWN_COMMAND to ERR_BAD_PARAMETER must give ten different non-empty
    // texts; a code outside them, as 77 shows, gets a generic text carrying its number.
    for (uint32_t code = MediaLayer::ERR_UNKNOWN_COMMAND; code <= MediaLayer::ERR_BAD_PARAMETER; ++code)
        texts.insert(MediaLayer::ErrorString(code));
    EXPECT_EQ(texts.size(), 10u);
    EXPECT_FALSE(texts.count(""));
    EXPECT_EQ(MediaLayer::ErrorString(77), "Unknown media error 77.");
}

} // namespace
