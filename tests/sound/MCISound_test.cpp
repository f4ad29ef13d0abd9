// The sound-effect player: entries, flags and what reaches the host.
#include "sound/MCISound.h"

#include <gtest/gtest.h>

#include "MediaFiles.h"
#include "OddFiles.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"

namespace {

TEST(MCISound, EntriesFlagsAndPlayback) {
    const TempFolder temp;
    const auto dir = temp.Dir();
    VirtualHost host{temp.Path()};
    const G_Basic::HostScope hostScope{host};
    // A reference to the host's record of played sounds, so later plays show up in it.
    const auto& sent = host.Media().Sounds();
    {
        MCISound sound;
        EXPECT_EQ(sound.GetFreeNumber(), 1);
        // The size 3 keeps only the first three bytes, so {1, 2, 3} is played. Plain plays carry
        // flags 5, and looped ones 13.
        sound.LoadFromBinary(1, {1, 2, 3, 4, 5}, 3);
        EXPECT_EQ(sound.GetFreeNumber(), 2);
        sound.SoundPlay(1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].image, (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(sent[0].flags, 5u);
        sound.Looped(1, true);
        sound.SoundPlay(1);
        EXPECT_EQ(sent.back().flags, 13u);
        sound.Looped(1, false);
        sound.SoundPlay(1);
        EXPECT_EQ(sent.back().flags, 5u);

        MediaFiles::Write(dir / "a.wav", {7, 8});
        MediaFiles::Write(dir / "empty.wav", {});
        sound.LoadFromFile(3, (dir / "empty.wav").string());
        sound.LoadFromFile(4, (dir / "missing.wav").string());
        sound.LoadFromFile(5, "");
        for (const OddFile::Kind kind : OddFile::AllKinds()) {
            const OddFile odd(dir / "odd.wav", kind);
            // Each odd-file kind must load within 500 ms. None may leave entry 6 in use, which the
            // play of 6 below checks.
            EXPECT_LT(MillisecondsOf([&] { sound.LoadFromFile(6, (dir / "odd.wav").string()); }), 500)
                << OddFile::Name(kind);
        }
        const size_t sentBefore = sent.size();
        sound.SoundPlay(6);
        EXPECT_EQ(sent.size(), sentBefore) << "an odd file was loaded";
        sound.LoadFromFile(2, (dir / "a.wav").string());
        // Entries 1 and 2 are in use. Loads of an empty file, a missing file and an empty name
        // left 3, 4 and 5 free.
        EXPECT_EQ(sound.GetFreeNumber(), 3);
        sound.SoundPlay(2);
        EXPECT_EQ(sent.back().image, (std::vector<uint8_t>{7, 8}));

        // Entries not in use, or outside 1 to 99, do nothing.
        const size_t before = sent.size();
        for (int32_t index : {0, 100, -5})
            sound.LoadFromBinary(index, {1}, 1);
        // 3 and 4 were never filled, so looping and playing them, like out-of-range entries, sends
        // nothing.
        for (int32_t index : {0, 3, 4, 100, -5}) {
            sound.Looped(index, true);
            sound.SoundPlay(index);
        }
        EXPECT_EQ(sent.size(), before);
        EXPECT_EQ(sound.GetFreeNumber(), 3);
        for (int32_t i = 3; i <= MCISound::MAX_ENTRY; ++i)
            sound.LoadFromBinary(i, {1}, 1);
        EXPECT_EQ(sound.GetFreeNumber(), 0);
        // Stopping sends an empty image with the plain flags 5.
        sound.SoundStop();
        EXPECT_TRUE(sent.back().image.empty());
        EXPECT_EQ(sent.back().flags, 5u);
    }
    // Released, it stops the sound that plays.
    EXPECT_TRUE(sent.back().image.empty());
    // Four plays and one stop made five records; release adds the sixth, another empty image.
    EXPECT_EQ(sent.size(), 6u);
}

} // namespace
