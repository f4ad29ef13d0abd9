// The built-in tunes: what the executable carries, checked as written and as heard through the
// General MIDI soundfont, rendered offline by FluidSynth as the mixer drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MediaFiles.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/EmbeddedAssets.h"
#include "host/SdlMedia.h"
#include "host/TuneSynth.h"
#include "host/VirtualHost.h"
#include "lib/MidiFile.h"
#include "sound/SoundArchive.h"
#include "sound/clsBGM.h"

namespace {

constexpr int kPercussion = 9;

MidiFile Tune(int slot) {
    const auto bytes = EmbeddedAssets::Find(clsBGM::BuiltInTune(slot));
    EXPECT_FALSE(bytes.empty()) << clsBGM::BuiltInTune(slot);
    std::optional<MidiFile> midi = MidiFile::Read(bytes);
    EXPECT_TRUE(midi) << clsBGM::BuiltInTune(slot);
    return midi ? *midi : MidiFile{};
}

// Interleaved 16-bit samples of a plain PCM wave file; levels are relative to full scale.
struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    double Seconds() const { return samples.size() / static_cast<double>(channels * rate); }
    // Root mean square, in dB below full scale, of the stretch from..to seconds.
    double RmsDb(double from, double to) const {
        const size_t a = std::min(samples.size(), static_cast<size_t>(from * rate) * channels);
        const size_t b = std::min(samples.size(), static_cast<size_t>(to * rate) * channels);
        double sum = 0;
        for (size_t i = a; i < b; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        const double mean = b > a ? sum / static_cast<double>(b - a) / (32768.0 * 32768.0) : 0;
        return 10 * std::log10(std::max(mean, 1e-20));
    }
    double Peak() const {
        int peak = 0;
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak / 32768.0;
    }
};

uint32_t Little(const std::vector<uint8_t>& d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | d[at + static_cast<size_t>(i)];
    return v;
}

Sound ReadWave(const std::vector<uint8_t>& d) {
    Sound s;
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string id(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at) + 4);
        const size_t size = std::min<size_t>(Little(d, at + 4, 4), d.size() - at - 8);
        if (id == "fmt ") {
            EXPECT_EQ(Little(d, at + 8, 2), 1u);   // PCM
            EXPECT_EQ(Little(d, at + 22, 2), 16u); // bits
            s.channels = static_cast<int>(Little(d, at + 10, 2));
            s.rate = static_cast<int>(Little(d, at + 12, 4));
        } else if (id == "data") {
            s.samples.resize(size / 2);
            std::memcpy(s.samples.data(), d.data() + at + 8,
                        s.samples.size() * 2); // little-endian, as the machine
        }
        at += 8 + size + (size & 1);
    }
    return s;
}

// As the game's tune synthesizer plays it: the gain SDL_mixer hands FluidSynth at full music volume
// (FluidSynth's own default is 0.2), and the synthesizer's polyphony unless another is given.
Sound Render(const TempFolder& dir, int slot, int passes, int polyphony = TuneSynth::POLYPHONY) {
    const std::string name = clsBGM::BuiltInTune(slot);
    const auto bytes = EmbeddedAssets::Find(name);
    MediaFiles::Write(dir.File(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    std::string command =
        "fluidsynth -n -i -q -g 1.2 -r 44100 -o synth.polyphony=" + std::to_string(polyphony) + " -F \"" +
        dir.File(name + ".wav") + "\" " + SdlMedia::SOUNDFONT;
    for (int i = 0; i < passes; ++i)
        command += " \"" + dir.File(name) + "\"";
    EXPECT_EQ(std::system((command + " > /dev/null 2>&1").c_str()), 0) << command;
    // Read at once: the two passes make tens of megabytes.
    std::ifstream in(dir.File(name + ".wav"), std::ios::binary);
    std::vector<uint8_t> wave(std::filesystem::file_size(dir.File(name + ".wav")));
    in.read(reinterpret_cast<char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    return ReadWave(wave);
}

// As written: four parts, lengths, tempos rising from the calm title through A to G, and each
// tune its own key, tempo, instruments and melody.
TEST(ShippedMusic, EightTunesEachOfItsOwn) {
    std::set<std::pair<int, bool>> keys;
    std::set<std::map<int, int>> instruments;
    std::set<std::vector<int>> melodies;
    double tempo = 0;
    for (int slot = 0; slot < clsBGM::MUSIC_SLOTS; ++slot) {
        SCOPED_TRACE(clsBGM::BuiltInTune(slot));
        const MidiFile midi = Tune(slot);
        EXPECT_GE(midi.Length(), 60.0);
        EXPECT_LE(midi.Length(), 150.0);
        std::set<int> pitched;
        bool drums = false;
        std::vector<int> melody; // the first sixteen notes of the melody, by pitch
        for (const MidiFile::Note& n : midi.Notes()) {
            if (n.channel == kPercussion)
                drums = true;
            else
                pitched.insert(n.channel);
            if (n.track == 1 && melody.size() < 16) melody.push_back(n.key);
        }
        EXPECT_EQ(pitched.size(), 3u); // melody, harmony and bass
        EXPECT_TRUE(drums);
        EXPECT_EQ(midi.Programs().size(), 3u);
        if (slot == 0) {
            EXPECT_LE(midi.Tempo(), 90.0);
        } else {
            EXPECT_GE(midi.Tempo(), 110.0);
            EXPECT_LE(midi.Tempo(), 170.0);
            EXPECT_GT(midi.Tempo(), tempo);
            tempo = midi.Tempo();
        }
        keys.insert({midi.KeySharps(), midi.Minor()});
        instruments.insert(midi.Programs());
        melodies.insert(melody);
    }
    EXPECT_EQ(keys.size(), 8u);
    EXPECT_EQ(instruments.size(), 8u);
    EXPECT_EQ(melodies.size(), 8u);
}

// As heard: each tune sounds, does not clip, sits within 3 dB of the others and well below the
// quietest sound effect, and runs from its last bar into its first without a silent gap.
TEST(ShippedMusic, RenderedTunesAreLevelAndLoopWithoutAGap) {
    const TempFolder dir;
    VirtualHost host{dir.Path()};
    const G_Basic::HostScope hostScope{host};
    SoundArchive archive;
    ASSERT_EQ(archive.SoundDeCompress(std::string(FALKRIM_SOURCE_DIR) + "/assets/sound.dat"),
              clsBGM::SOUND_COUNT);
    double quietestEffect = 0;
    std::vector<uint8_t> image;
    for (int id = 0; id < clsBGM::SOUND_COUNT; ++id) {
        archive.GetBinaryData(id, image);
        const Sound effect = ReadWave(image);
        quietestEffect = std::min(quietestEffect, effect.RmsDb(0, effect.Seconds()));
    }

    std::vector<double> loudness;
    for (int slot = 0; slot < clsBGM::MUSIC_SLOTS; ++slot) {
        SCOPED_TRACE(clsBGM::BuiltInTune(slot));
        const double length = Tune(slot).Length();
        const Sound twice = Render(dir, slot, 2);
        ASSERT_EQ(twice.channels, 2);
        ASSERT_GE(twice.Seconds(), 2 * length);
        const double rms = twice.RmsDb(0, length);
        loudness.push_back(rms);
        EXPECT_GT(rms, -40.0);                                     // not silent
        EXPECT_LT(twice.Peak(), std::pow(10.0, -3.0 / 20));        // 3 dB of headroom: no clipping
        EXPECT_LT(rms, quietestEffect - 8.0);                      // every effect is heard over it
        for (double t = length - 0.5; t < length + 0.5; t += 0.05) // the join
            EXPECT_GT(twice.RmsDb(t, t + 0.05), rms - 20.0) << "at " << t << " s";
    }
    const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LE(*loudest - *quietest, 3.0);
}

// The tune synthesizer's smaller polyphony cuts no note short: every tune sounds exactly as with
// FluidSynth's default number of voices.
TEST(ShippedMusic, NoNoteIsCutShortByTheTuneSynthesizersPolyphony) {
    const TempFolder dir;
    for (int slot = 0; slot < clsBGM::MUSIC_SLOTS; ++slot) {
        SCOPED_TRACE(clsBGM::BuiltInTune(slot));
        const Sound fewer = Render(dir, slot, 1);
        const Sound many = Render(dir, slot, 1, 256);
        ASSERT_FALSE(fewer.samples.empty());
        EXPECT_TRUE(fewer.samples == many.samples);
    }
}

} // namespace
