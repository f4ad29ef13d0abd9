// The sound archive that ships: eleven sounds that the real mixer accepts, beside the program.
#include <gtest/gtest.h>

#include "MediaFiles.h"
#include "base/G_Basic.h"
#include "host/SdlMedia.h"
#include "host/VirtualHost.h"
#include "sound/SoundArchive.h"
#include "sound/clsBGM.h"

namespace {

// Needs a working audio device, since the mixer must not be silent. Every archive image must be
// accepted by the real SDL mixer. The closing empty image stops playback, and no message box may
// appear on the host.
TEST(ShippedSounds, ElevenSoundsThatPlay) {
    VirtualHost host{std::string(FALKRIM_SOURCE_DIR) + "/assets/"};
    const G_Basic::HostScope hostScope{host};
    SoundArchive archive;
    ASSERT_EQ(archive.SoundDeCompress(std::string(FALKRIM_SOURCE_DIR) + "/assets/sound.dat"),
              clsBGM::SOUND_COUNT);
    SdlMedia mixer;
    ASSERT_FALSE(mixer.Silent());
    std::vector<uint8_t> image;
    for (int id = 0; id < clsBGM::SOUND_COUNT; ++id) {
        archive.GetBinaryData(id, image);
        EXPECT_TRUE(mixer.PlaySound(image, MediaLayer::SND_ASYNC | MediaLayer::SND_MEMORY)) << id;
    }
    mixer.PlaySound({}, MediaLayer::SND_ASYNC | MediaLayer::SND_MEMORY);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST(ShippedSounds, TheBuildPutsTheArchiveBesideTheProgram) {
    // The archive must sit in the executable's folder with the same bytes as the source copy.
    const auto beside = std::filesystem::path(FALKRIM_EXE).parent_path() / "sound.dat";
    ASSERT_TRUE(std::filesystem::exists(beside));
    EXPECT_EQ(MediaFiles::Read(beside),
              MediaFiles::Read(std::filesystem::path(FALKRIM_SOURCE_DIR) / "assets" / "sound.dat"));
}

} // namespace
