// The sound player: loading, the hold rule, music slots and cycling, settings and shutdown.
#include "sound/clsBGM.h"

#include <gtest/gtest.h>

#include "MediaFiles.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"
#include "sound/SoundArchive.h"

namespace {

// SetUp packs SOUND_COUNT generated waves into sound.dat with the archive writer and puts eight
// files with wave data in music/, so every clsBGM built in a test finds an archive and music;
// sounds keeps each effect's source bytes for comparison with what is played.
class clsBGMTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SoundArchive writer;
        writer.BufferInitialize(clsBGM::SOUND_COUNT);
        for (int i = 0; i < clsBGM::SOUND_COUNT; ++i) {
            sounds.push_back(MediaFiles::Wav(10 + i));
            const auto path = dir / std::string("s").append(std::to_string(i)).append(".wav");
            MediaFiles::Write(path, sounds.back());
            writer.SoundRead(i, path.string());
        }
        // clsBGM(folder) reads the archive under this same name, as the missing-archive test's
        // message shows.
        writer.SoundCompress(folder + "sound.dat");
        std::filesystem::create_directories(dir / "music");
        // All eight files hold wave data whatever their extension; the names follow the slot order
        // of kAllSlots.
        for (const char* name : {"title.mid", "a.wav", "b.ogg", "c.wav", "d.mp3", "e.wav", "f.wav", "g.wav"})
            MediaFiles::Write(dir / "music" / name, MediaFiles::Wav(10));
    }
    // The original's empty slots unless builtIn: then an empty slot plays its built-in tune.
    void Ini(const std::string& bgm, bool builtIn = false) {
        // Without builtIn the section begins with BuiltIn=0; the slot lines follow as given, with
        // CRLF line ends.
        MediaFiles::WriteText(dir / "falKRIM.ini",
                              "[BGM]\r\n" + std::string(builtIn ? "" : "BuiltIn=0\r\n") + bgm);
    }
    // The full path a relative ".\music\name" slot value must resolve to; folder is used as a
    // prefix with names appended directly.
    std::string Music(const char* name) const { return folder + "music/" + name; }
    // The command strings the virtual media layer received, oldest first.
    const std::vector<std::string>& Sent() { return host.Media().Commands(); }
    // How many effects have played; a stop is not a play.
    size_t Played() {
        size_t n = 0;
        // An entry with an empty image is a stop, so it adds nothing to the count.
        for (const auto& s : host.Media().Sounds())
            n += !s.image.empty();
        return n;
    }
    // The image of the newest sound entry; the caller must have played something first.
    const std::vector<uint8_t>& LastSound() { return host.Media().Sounds().back().image; }

    TempFolder temp;
    std::filesystem::path dir = temp.Dir();
    std::string folder = temp.Path();
    VirtualHost host{folder};
    G_Basic::HostScope hostScope{host};
    std::vector<std::vector<uint8_t>> sounds;
};

// Slots 0..7 in the order Title, TypeA to TypeG, each a relative path with backslashes; slot n is
// opened under the alias FALKRIM0n.
const char* kAllSlots = "Title=.\\music\\title.mid\r\nTypeA=.\\music\\a.wav\r\nTypeB=.\\music\\b.ogg\r\n"
                        "TypeC=.\\music\\c.wav\r\nTypeD=.\\music\\d.mp3\r\nTypeE=.\\music\\e.wav\r\n"
                        "TypeF=.\\music\\f.wav\r\nTypeG=.\\music\\g.wav\r\n";

TEST_F(clsBGMTest, CreationLoadsEverySoundAndOpensEverySlot) {
    Ini(kAllSlots);
    clsBGM bgm(folder);
    EXPECT_TRUE(host.Boxes().empty());
    // A loaded sound or slot reports a number above zero: sound i gets i + 1 and slot s gets s +
    // 1.
    for (int i = 0; i < clsBGM::SOUND_COUNT; ++i)
        EXPECT_EQ(bgm.SoundNumber(i), i + 1);
    for (int slot = 0; slot < clsBGM::MUSIC_SLOTS; ++slot)
        EXPECT_EQ(bgm.MusicNumber(slot), slot + 1);
    EXPECT_EQ(bgm.MusicPath(0), Music("title.mid"));
    // Other commands fall between the Opens, so the Opens of slots 0, 1 and 2 sit at indices 0, 2
    // and 4; the type follows the extension: .mid gets MPEGVideo, .wav gets waveaudio and .ogg
    // gets none.
    EXPECT_EQ(Sent()[0], "Open \"" + Music("title.mid") + "\" type MPEGVideo alias FALKRIM00");
    EXPECT_EQ(Sent()[2], "Open \"" + Music("a.wav") + "\" type waveaudio alias FALKRIM01");
    EXPECT_EQ(Sent()[4], "Open \"" + Music("b.ogg") + "\" alias FALKRIM02");

    bgm.PlaySound(clsBGM::SOUND_TETRA);
    // SOUND_TETRA is effect 3, and the image played is that effect's source bytes, rebuilt from
    // the archive.
    EXPECT_EQ(LastSound(), sounds[3]);
    EXPECT_EQ(host.Media().Sounds().back().flags, 5u);
}

// Title holds only blanks and TypeG is absent, both giving an empty slot without a message;
// TypeA's spaces are trimmed and TypeB's absolute path is kept; TypeC to TypeF each fail and raise
// one box.
TEST_F(clsBGMTest, SlotValuesTrimmedResolvedOrReported) {
    // A .wma file that the media layer refuses as an unsupported type.
    MediaFiles::Write(dir / "music" / "song.wma", {0x30, 0x26, 0xB2, 0x75});
    MediaFiles::Write(dir / "music" / "empty.wav", {});
    Ini("Title=   \r\nTypeA=  .\\music\\a.wav  \r\nTypeB=" + Music("b.ogg") +
        "\r\nTypeC=.\\music\\song.wma\r\n"
        "TypeD=.\\music\\none.wav\r\nTypeE=.\\music\\empty.wav\r\nTypeF=" +
        folder + "notes.txt\r\n");
    MediaFiles::WriteText(dir / "notes.txt", "not music");
    clsBGM bgm(folder);
    EXPECT_EQ(bgm.MusicNumber(0), 0); // blanks only: empty, no message
    EXPECT_EQ(bgm.MusicPath(0), "");
    EXPECT_EQ(bgm.MusicPath(1), Music("a.wav"));
    EXPECT_EQ(bgm.MusicPath(2), Music("b.ogg"));
    for (int slot : {3, 4, 5, 6, 7}) {
        EXPECT_EQ(bgm.MusicNumber(slot), 0) << slot;
        EXPECT_EQ(bgm.MusicPath(slot), "") << slot;
    }
    const std::string head = "音楽ファイルのロードに失敗しました。\r\n";
    // Four boxes, one each for TypeC, TypeD, TypeE and TypeF in that order; the blank Title and
    // the unset TypeG add none.
    ASSERT_EQ(host.Boxes().size(), 4u);
    EXPECT_EQ(host.Boxes()[0].text,
              head + Music("song.wma") + "\r\n" + MediaLayer::ErrorString(MediaLayer::ERR_UNSUPPORTED_TYPE));
    EXPECT_EQ(host.Boxes()[0].caption, "falKRIM");
    EXPECT_EQ(host.Boxes()[0].icon, Host::Icon::Warning);
    EXPECT_EQ(host.Boxes()[0].buttons, Host::Buttons::Ok);
    // A missing or empty file is never sent: no error text, not even the one of the slot before.
    EXPECT_EQ(host.Boxes()[1].text, head + Music("none.wav") + "\r\n");
    EXPECT_EQ(host.Boxes()[2].text, head + Music("empty.wav") + "\r\n");
    EXPECT_EQ(host.Boxes()[3].text,
              head + folder + "notes.txt\r\n" + MediaLayer::ErrorString(MediaLayer::ERR_NOT_PLAYABLE));
}

// The file name carries a double quote and an alias clause; since the name would sit inside quotes
// in the Open command, the player refuses it with ERR_BAD_FILE_NAME and sends no Open at all.
TEST_F(clsBGMTest, PathWithADoubleQuoteIsRefused) {
    const std::string path = Music("x\" alias FALKRIM07 \".wav");
    MediaFiles::Write(path, MediaFiles::Wav(10));
    Ini("");
    clsBGM bgm(folder);
    bgm.SetBGMPath(1, path);
    EXPECT_EQ(bgm.MusicNumber(1), 0);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "音楽ファイルのロードに失敗しました。\r\n" + path + "\r\n" +
                                        MediaLayer::ErrorString(MediaLayer::ERR_BAD_FILE_NAME));
    // Looks for "Open" anywhere in each command, not only at its start.
    for (const std::string& command : Sent())
        EXPECT_EQ(command.find("Open"), std::string::npos) << command;
}

TEST_F(clsBGMTest, HoldRule) {
    Ini("");
    clsBGM bgm(folder);
    // Two line clears 100 ms apart both play: only move, turn and land are held back.
    bgm.PlaySound(clsBGM::SOUND_LINECLEAR);
    host.Sleep(100);
    bgm.PlaySound(clsBGM::SOUND_LINECLEAR);
    EXPECT_EQ(Played(), 2u);
    // A move 200 ms later falls in the 900 ms hold; it ends the hold, so the next move plays.
    host.Sleep(200);
    bgm.PlaySound(clsBGM::SOUND_MOVE);
    EXPECT_EQ(Played(), 2u);
    host.Sleep(1);
    bgm.PlaySound(clsBGM::SOUND_MOVE);
    EXPECT_EQ(Played(), 3u);
    EXPECT_EQ(LastSound(), sounds[clsBGM::SOUND_MOVE]);
    // Without a hold, moves 10 ms apart all play; a second sound in the same millisecond does not.
    for (int i = 0; i < 5; ++i) {
        host.Sleep(10);
        bgm.PlaySound(clsBGM::SOUND_TURN);
    }
    // Five turns 10 ms apart add five plays, taking the count from 3 to 8; the land in the same
    // millisecond as the last turn is held back.
    EXPECT_EQ(Played(), 8u);
    bgm.PlaySound(clsBGM::SOUND_LAND);
    EXPECT_EQ(Played(), 8u);
    // Every other sound plays at once, even inside a hold.
    bgm.PlaySound(clsBGM::SOUND_OVER);
    host.Sleep(5);
    bgm.PlaySound(clsBGM::SOUND_LAND);
    // OVER plays and makes 9, but the land 5 ms after it is held back, so the count stays at 9.
    EXPECT_EQ(Played(), 9u);
    host.Sleep(5);
    bgm.PlaySound(clsBGM::SOUND_LINEUP);
    bgm.PlaySound(clsBGM::SOUND_ENTER);
    // LINEUP and ENTER, played in one millisecond, both count, bringing the total to 11.
    EXPECT_EQ(Played(), 11u);
    EXPECT_EQ(LastSound(), sounds[clsBGM::SOUND_ENTER]);
    // Indices outside 0..SOUND_COUNT - 1 add no play.
    bgm.PlaySound(-1);
    bgm.PlaySound(clsBGM::SOUND_COUNT);
    EXPECT_EQ(Played(), 11u);
}

TEST_F(clsBGMTest, MissingArchiveLeavesEffectsSilent) {
    std::filesystem::remove(dir / "sound.dat");
    Ini("TypeA=.\\music\\a.wav\r\n");
    clsBGM bgm(folder);
    ASSERT_EQ(host.Boxes().size(), 1u);
    // rfind at position 0 only checks that the text starts with this prefix; the code after it is
    // left unchecked.
    EXPECT_EQ(host.Boxes()[0].text.rfind("[DeCompress] " + folder + "sound.dat\r\n", 0), 0u);
    for (int i = 0; i < clsBGM::SOUND_COUNT; ++i)
        bgm.PlaySound(i);
    EXPECT_EQ(Played(), 0u);
    // A failed archive silences only the effects: slot 1 still opens.
    EXPECT_EQ(bgm.MusicNumber(1), 1); // music is not affected
}

TEST_F(clsBGMTest, PlayBgmHonoursThePlayingTrackUnlessCompelled) {
    Ini(kAllSlots);
    clsBGM bgm(folder);
    // Cleared so that Sent and PlayingPath show only what PlayBGM does from here.
    host.Media().ClearRecords();
    bgm.PlayBGM(3, false);
    EXPECT_EQ(host.Media().PlayingPath(), Music("c.wav"));
    host.Media().ClearRecords();
    bgm.PlayBGM(3, false); // still playing: nothing changes
    for (const std::string& command : Sent())
        EXPECT_EQ(command.rfind("Play", 0), std::string::npos) << command;
    host.Media().EndTrack();
    bgm.PlayBGM(3, false); // ended: starts again from the beginning
    EXPECT_EQ(Sent().back(), "Play FALKRIM03 from 0 notify");

    bgm.PlayBGM(5, true);
    host.Media().ClearRecords();
    // With compel set, the playing slot 5 is stopped first and slot 2 starts from 0, and
    // CurrentMusic follows the new slot.
    bgm.PlayBGM(2, true);
    EXPECT_NE(std::find(Sent().begin(), Sent().end(), "Stop FALKRIM05"), Sent().end());
    EXPECT_EQ(Sent().back(), "Play FALKRIM02 from 0 notify");
    EXPECT_EQ(host.Media().PlayingPath(), Music("b.ogg"));
    EXPECT_EQ(bgm.CurrentMusic(), 2);

    bgm.StopBGM();
    EXPECT_EQ(host.Media().PlayingPath(), "");
    host.Media().ClearRecords();
    // -1 and 9 are refused: no Play is sent and CurrentMusic keeps 2.
    for (int bad : {-1, 9})
        bgm.PlayBGM(bad, false);
    EXPECT_EQ(bgm.CurrentMusic(), 2);
    for (const std::string& command : Sent())
        EXPECT_EQ(command.rfind("Play", 0), std::string::npos) << command;
}

// Only Title, TypeC and TypeF open; the cycle skips the title slot and alternates between the two
// others, c, f, c, f, c, moving on only when EndTrack ends the current tune.
TEST_F(clsBGMTest, SlotEightCyclesOverLoadedTracksOnly) {
    Ini("Title=.\\music\\title.mid\r\nTypeC=.\\music\\c.wav\r\nTypeF=.\\music\\f.wav\r\n");
    clsBGM bgm(folder);
    std::vector<std::string> played;
    for (int i = 0; i < 5; ++i) {
        bgm.PlayBGM(clsBGM::MUSIC_CYCLE, false);
        bgm.PlayBGM(clsBGM::MUSIC_CYCLE, false); // while it plays, nothing changes
        played.push_back(host.Media().PlayingPath());
        host.Media().EndTrack();
    }
    EXPECT_EQ(played, (std::vector<std::string>{Music("c.wav"), Music("f.wav"), Music("c.wav"),
                                                Music("f.wav"), Music("c.wav")}));
}

// With the title as the only loaded track the cycle finds nothing to play, even when compelled,
// while slot 0 still plays when chosen directly.
TEST_F(clsBGMTest, SlotEightWithoutTracksPlaysNothing) {
    Ini("Title=.\\music\\title.mid\r\n");
    clsBGM bgm(folder);
    bgm.PlayBGM(clsBGM::MUSIC_CYCLE, false);
    bgm.PlayBGM(clsBGM::MUSIC_CYCLE, true);
    EXPECT_EQ(host.Media().PlayingPath(), "");
    bgm.PlayBGM(0, false);
    EXPECT_EQ(host.Media().PlayingPath(), Music("title.mid"));
}

// The outside file keeps its absolute path; a path under the program folder is saved as ".\" plus
// the rest with forward slashes, and MusicPath reports that saved form afterwards. Only the set
// slots are written, after the BuiltIn=0 line from Ini.
TEST_F(clsBGMTest, IniFileSaveWritesPathsRelativeToTheProgramFolder) {
    const TempFolder elsewhere;
    const auto outside = elsewhere.Dir();
    MediaFiles::Write(outside / "z.wav", MediaFiles::Wav(10));
    Ini("TypeA=.\\music\\a.wav\r\n");
    clsBGM bgm(folder);
    bgm.SetBGMPath(3, (outside / "z.wav").string());
    bgm.IniFileSave();
    EXPECT_EQ(bgm.MusicPath(1), ".\\music/a.wav");
    EXPECT_EQ(MediaFiles::ReadText(dir / "falKRIM.ini"),
              "[BGM]\r\nBuiltIn=0\r\nTypeA=.\\music/a.wav\r\nTypeC=" + (outside / "z.wav").string() + "\r\n");
    // Read back, the saved paths open the same files.
    bgm.ClsTerminate();
    // bgm has just been terminated, so its FALKRIM aliases are closed before a second player opens
    // the same names; read back, the relative value resolves to the full path again.
    clsBGM again(folder);
    EXPECT_EQ(again.MusicPath(1), Music("a.wav"));
    EXPECT_EQ(again.MusicPath(3), (outside / "z.wav").string());
}

// ClsTerminate asks the playing slot's mode and stops it, then stops and closes each loaded slot,
// 0 and 2 here, then closes all ten aliases 00 to 09, and sends an empty sound that stops the
// current effect.
TEST_F(clsBGMTest, ClsTerminateStopsAndClosesAllMusic) {
    Ini("Title=.\\music\\title.mid\r\nTypeB=.\\music\\b.ogg\r\n");
    clsBGM bgm(folder);
    bgm.PlayBGM(2, false);
    host.Media().ClearRecords();
    bgm.ClsTerminate();
    std::vector<std::string> expected = {"Status FALKRIM02 mode", "Stop FALKRIM02", "Stop FALKRIM00",
                                         "Close FALKRIM00",       "Stop FALKRIM02", "Close FALKRIM02"};
    for (int n = 0; n <= 9; ++n)
        expected.push_back("Close FALKRIM0" + std::to_string(n));
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(host.Media().PlayingPath(), "");
    ASSERT_FALSE(host.Media().Sounds().empty());
    EXPECT_TRUE(host.Media().Sounds().back().image.empty()); // the effect is stopped too
    // Nothing is left to play afterwards.
    host.Media().ClearRecords();
    // After termination neither music nor effects reach the media layer, even with compel set.
    bgm.PlayBGM(0, true);
    bgm.PlaySound(clsBGM::SOUND_CLEAR);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(host.Media().Sounds().empty());
}

// An empty slot plays its built-in tune, looping while it is chosen and once in the cycle; a slot
// that names a file plays the file, and one whose file does not open stays silent.
TEST_F(clsBGMTest, EmptySlotsPlayTheirBuiltInTunes) {
    // With built-in tunes on, the empty slot 0 opens its tune by a bare name with type builtin;
    // the named but missing none.wav raises the only box.
    Ini("TypeB=.\\music\\b.ogg\r\nTypeC=.\\music\\none.wav\r\n", true);
    clsBGM bgm(folder);
    ASSERT_EQ(host.Boxes().size(), 1u); // the missing file alone
    EXPECT_EQ(Sent()[0], "Open \"title.ogg\" type builtin alias FALKRIM00");
    for (int slot = 0; slot < clsBGM::MUSIC_SLOTS; ++slot) {
        SCOPED_TRACE(slot);
        // Only the slots that name a file, 2 and 3, lose their built-in tune; slot 3's file fails,
        // so it alone has no number.
        EXPECT_EQ(bgm.BuiltIn(slot), slot != 2 && slot != 3);
        EXPECT_EQ(bgm.MusicNumber(slot) > 0, slot != 3);
    }
    EXPECT_EQ(bgm.MusicPath(2), Music("b.ogg"));

    bgm.PlayBGM(1, false);
    // A chosen built-in tune loops with repeat, while slot 2's file plays once with notify.
    EXPECT_EQ(Sent().back(), "Play FALKRIM01 from 0 repeat");
    EXPECT_EQ(host.Media().PlayingPath(), "a.ogg");
    host.Media().EndTrack(); // a repeating tune never runs out
    EXPECT_EQ(host.Media().PlayingPath(), "a.ogg");
    bgm.PlayBGM(2, true);
    EXPECT_EQ(Sent().back(), "Play FALKRIM02 from 0 notify");
    bgm.PlayBGM(3, true);
    // Slot 3 has neither file nor tune, so compelling it leaves nothing playing.
    EXPECT_EQ(host.Media().PlayingPath(), "");
    // The cycle plays each tune once and hands on: B is the file, C is silent and skipped.
    std::vector<std::string> cycle;
    for (int i = 0; i < 3; ++i) {
        bgm.PlayBGM(clsBGM::MUSIC_CYCLE, false);
        cycle.push_back(host.Media().PlayingPath());
        host.Media().EndTrack();
    }
    // After slot 3, the three track ends step through slots 4, 5 and 6, whose tunes are d, e and
    // f.ogg.
    EXPECT_EQ(cycle, (std::vector<std::string>{"d.ogg", "e.ogg", "f.ogg"}));
    EXPECT_EQ(Sent().back(), "Play FALKRIM06 from 0 notify");

    // Only the named file is written back; the built-in tunes stay implicit.
    bgm.IniFileSave();
    // With built-in tunes on, no BuiltIn line is written; TypeB is saved relative with a forward
    // slash, while the unopened TypeC keeps its value as read.
    EXPECT_EQ(MediaFiles::ReadText(dir / "falKRIM.ini"),
              "[BGM]\r\nTypeB=.\\music/b.ogg\r\nTypeC=.\\music\\none.wav\r\n");
}

TEST_F(clsBGMTest, BuiltInSettingTurnsTheTunesOnOrOff) {
    // An absent key and BuiltIn=1 both turn the tunes on, 0 turns them off, and the key is matched
    // regardless of case; with no slot lines, a slot has a number exactly when its tune is on.
    const struct {
        const char* line;
        bool on;
    } cases[] = {{"", true}, {"BuiltIn=1\r\n", true}, {"BuiltIn=0\r\n", false}, {"builtin=0\r\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Ini(c.line, true);
        clsBGM bgm(folder);
        for (int slot = 0; slot < clsBGM::MUSIC_SLOTS; ++slot) {
            EXPECT_EQ(bgm.BuiltIn(slot), c.on);
            EXPECT_EQ(bgm.MusicNumber(slot) > 0, c.on);
        }
        // Each player is ended before the next iteration's player opens the same aliases.
        bgm.ClsTerminate();
    }
}

} // namespace
