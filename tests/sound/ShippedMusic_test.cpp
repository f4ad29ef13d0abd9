// The built-in tunes: checked as written (the MIDI made from their ABC) and as the executable carries
// them, rendered through the General MIDI soundfont when the game was built and decoded as the
// mixer decodes them.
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
#include "host/VirtualHost.h"
#include "lib/MidiFile.h"
#include "lib/VorbisTune.h"
#include "sound/SoundArchive.h"
#include "sound/clsBGM.h"

namespace {

constexpr int kPercussion = 9;
// The voices the build's renderer gives FluidSynth.
constexpr int kPolyphony = 128;

// Where the build left a slot's MIDI file.
std::string MidiPath(int slot) {
    const std::string tune = clsBGM::BuiltInTune(slot);
    return FALKRIM_BINARY_DIR "/music/" + tune.substr(0, tune.find('.')) + ".mid";
}

MidiFile Tune(int slot) {
    const std::vector<uint8_t> bytes = MediaFiles::Read(MidiPath(slot));
    std::optional<MidiFile> midi = MidiFile::Read(bytes);
    EXPECT_TRUE(midi) << MidiPath(slot);
    return midi ? *midi : MidiFile{};
}

// Interleaved 16-bit samples of a plain PCM wave file; levels are relative to full scale.
struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    double Seconds() const { return static_cast<double>(samples.size()) / (channels * rate); }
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

// FluidSynth's offline rendering of a tune's MIDI file, as the build's renderer sets it up.
Sound Render(const TempFolder& dir, int slot, int polyphony) {
    const std::string wave = dir.File("tune.wav");
    const std::string command =
        "fluidsynth -n -i -q -g 1.2 -r 44100 -o synth.polyphony=" + std::to_string(polyphony) + " -F \"" +
        wave + "\" " FALKRIM_SOUNDFONT " \"" + MidiPath(slot) + "\"";
    EXPECT_EQ(std::system((command + " > /dev/null 2>&1").c_str()), 0) << command;
    return ReadWave(MediaFiles::Read(wave));
}

// A slot's tune as the executable carries it, decoded.
VorbisTune Carried(int slot) {
    std::optional<VorbisTune> tune = VorbisTune::Decode(EmbeddedAssets::Find(clsBGM::BuiltInTune(slot)));
    EXPECT_TRUE(tune) << clsBGM::BuiltInTune(slot);
    return tune ? *tune : VorbisTune{};
}

// The first 25 ms after a loop's join as a continuous performance sounds them, from FluidSynth's
// own rendering of the MIDI file (which goes on ringing past the pass): the pass's start with what
// still rings from the pass laid over it, or, with ringing false, without it, as a loop that cut
// the ringing off would sound. (Before the join both are the pass's end itself.)
std::vector<int16_t> PerformedJoin(const Sound& rendered, size_t pass, bool ringing) {
    const size_t side = static_cast<size_t>(rendered.rate / 40) * 2;
    std::vector<int16_t> join;
    for (size_t i = 0; i < side; ++i)
        join.push_back(static_cast<int16_t>(
            std::clamp(rendered.samples[i] + (ringing ? rendered.samples[pass * 2 + i] : 0), -32768, 32767)));
    return join;
}

// The same 25 ms as the loop plays them.
std::vector<int16_t> PlayedJoin(const VorbisTune& tune) {
    const size_t side = static_cast<size_t>(tune.rate / 40) * 2;
    const auto start = tune.samples.begin() + static_cast<long>(tune.loopStart * 2);
    return {start, start + static_cast<long>(side)};
}

// How far one sound is from another, in dB of the difference's energy against the other's.
double DistanceDb(const std::vector<int16_t>& sound, const std::vector<int16_t>& from) {
    double error = 0, energy = 0;
    for (size_t i = 0; i < from.size() && i < sound.size(); ++i) {
        error += std::pow(static_cast<double>(sound[i]) - from[i], 2);
        energy += std::pow(static_cast<double>(from[i]), 2);
    }
    return 10 * std::log10(std::max(error, 1.0) / std::max(energy, 1.0));
}

// Within Vorbis's own noise at the quality the build uses.
constexpr double kCodecNoiseDb = -20;

// The heard sound of a loop played past its end: the last second before the loop's end, then the
// first second of the loop again.
std::vector<int16_t> AcrossTheJoin(const VorbisTune& tune) {
    const size_t second = static_cast<size_t>(tune.rate * tune.channels);
    const size_t start = static_cast<size_t>(tune.loopStart * tune.channels);
    const size_t end = static_cast<size_t>((tune.loopStart + tune.loopLength) * tune.channels);
    std::vector<int16_t> heard(tune.samples.begin() + static_cast<long>(end - second),
                               tune.samples.begin() + static_cast<long>(end));
    heard.insert(heard.end(), tune.samples.begin() + static_cast<long>(start),
                 tune.samples.begin() + static_cast<long>(start + second));
    return heard;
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

// As carried: each tune loops over exactly one pass of its form, sounds, does not clip, sits within
// 3 dB of the others and well below the quietest sound effect, and goes on from its last sample into
// its loop's first without a seam: no change of level, no step.
TEST(ShippedMusic, CarriedTunesAreLevelAndLoopWithoutASeam) {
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
        const VorbisTune tune = Carried(slot);
        ASSERT_EQ(tune.channels, 2);
        ASSERT_EQ(tune.rate, 44100);
        // The whole file is the loop, and the loop is the form: it ends where the MIDI file does, to
        // the millisecond of FluidSynth's player and the 64 frames by which its synthesizer moves on.
        EXPECT_EQ(tune.loopStart, 0);
        EXPECT_EQ(tune.loopLength, tune.Frames());
        EXPECT_NEAR(static_cast<double>(tune.loopLength) / tune.rate, Tune(slot).Length(),
                    0.001 + 64.0 / tune.rate);
        const Sound sound{tune.rate, tune.channels, tune.samples};
        const double rms = sound.RmsDb(0, sound.Seconds());
        loudness.push_back(rms);
        EXPECT_GT(rms, -40.0);                              // not silent
        EXPECT_LT(sound.Peak(), std::pow(10.0, -3.0 / 20)); // 3 dB of headroom: no clipping
        EXPECT_LT(rms, quietestEffect - 8.0);               // every effect is heard over it
        // The join sounds as the tune played on would: the last notes ring on into the first bar.
        const Sound rendered = Render(dir, slot, kPolyphony);
        ASSERT_GT(rendered.samples.size(), static_cast<size_t>(tune.loopLength + tune.rate) * 2);
        const double distance =
            DistanceDb(PlayedJoin(tune), PerformedJoin(rendered, static_cast<size_t>(tune.loopLength), true));
        EXPECT_LT(distance, kCodecNoiseDb) << "the join is " << distance << " dB from the performed one";
        const std::vector<int16_t> across = AcrossTheJoin(tune);
        const Sound joined{tune.rate, 2, across};
        for (double t = 0.5; t < 1.5; t += 0.05) // no silent gap near the join
            EXPECT_GT(joined.RmsDb(t, t + 0.05), rms - 20.0) << "at " << t - 1 << " s from the join";
    }
    const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LE(*loudest - *quietest, 3.0);
}

// The join test tells a seam: a loop that cuts the ringing of the last notes off, jumps into a
// bar or starts silent is caught.
TEST(ShippedMusic, TheJoinTestCatchesASeam) {
    const TempFolder dir;
    const int slot = 2; // tune B, whose last notes ring on loudest against its first bar
    const VorbisTune tune = Carried(slot);
    ASSERT_GT(tune.Frames(), 10 * tune.rate);
    const Sound rendered = Render(dir, slot, kPolyphony);
    const size_t pass = static_cast<size_t>(tune.loopLength);
    ASSERT_GT(rendered.samples.size(), (pass + static_cast<size_t>(tune.rate)) * 2);
    const std::vector<int16_t> performed = PerformedJoin(rendered, pass, true);
    EXPECT_GT(DistanceDb(PerformedJoin(rendered, pass, false), performed), kCodecNoiseDb)
        << "the ringing cut off";
    VorbisTune intoABar = tune;
    intoABar.loopStart = tune.rate * 2 + tune.rate / 3;
    intoABar.loopLength = tune.Frames() - intoABar.loopStart;
    EXPECT_GT(DistanceDb(PlayedJoin(intoABar), performed), kCodecNoiseDb) << "a jump into a bar";
    VorbisTune silentStart = tune;
    std::fill(silentStart.samples.begin(), silentStart.samples.begin() + tune.rate, 0);
    EXPECT_GT(DistanceDb(PlayedJoin(silentStart), performed), kCodecNoiseDb) << "a silent start";
}

// The build's renderer makes the same bytes from the same MIDI file, every time: twice here, and as
// the executable carries them.
TEST(ShippedMusic, RenderingAgainGivesTheSameBytes) {
    const TempFolder dir;
    const int slot = 2;
    std::vector<std::vector<uint8_t>> renders;
    for (const char* name : {"first.ogg", "second.ogg"}) {
        const std::string command = std::string(FALKRIM_RENDER_TUNE " " FALKRIM_SOUNDFONT " \"") +
                                    MidiPath(slot) + "\" \"" + dir.File(name) + "\" " FALKRIM_TUNE_QUALITY;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        renders.push_back(MediaFiles::Read(dir.File(name)));
    }
    const auto carried = EmbeddedAssets::Find(clsBGM::BuiltInTune(slot));
    ASSERT_GT(renders[0].size(), 100000u);
    EXPECT_TRUE(renders[0] == renders[1]);
    EXPECT_TRUE(std::equal(renders[0].begin(), renders[0].end(), carried.begin(), carried.end()));
}

// The renderer's polyphony cuts no note short: every tune sounds exactly as with FluidSynth's
// default number of voices.
TEST(ShippedMusic, NoNoteIsCutShortByTheRenderersPolyphony) {
    const TempFolder dir;
    for (int slot = 0; slot < clsBGM::MUSIC_SLOTS; ++slot) {
        SCOPED_TRACE(clsBGM::BuiltInTune(slot));
        const Sound fewer = Render(dir, slot, kPolyphony);
        const Sound many = Render(dir, slot, 256);
        ASSERT_FALSE(fewer.samples.empty());
        EXPECT_TRUE(fewer.samples == many.samples);
    }
}

} // namespace
