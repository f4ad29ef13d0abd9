// The built-in tunes as SDL_mixer plays them from the executable, as SDL's disk audio driver hears
// the whole mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "MediaFiles.h"
#include "TempFolder.h"
#include "host/EmbeddedAssets.h"
#include "host/SdlMedia.h"
#include "lib/VorbisTune.h"
#include "sound/clsBGM.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 6;
constexpr int kAudible = 64; // beyond dither noise

// Sets an environment variable for the scope, then puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// SDL's disk audio driver for the scope: what the device is given goes to a file, at many times
// real time.
class DiskAudio {
  public:
    // The 16-bit samples written from that byte on.
    // Read in one piece: the driver writes hundreds of megabytes a second.
    std::vector<int16_t> From(uintmax_t byte) const {
        const uintmax_t size = Size();
        if (size <= byte) return {};
        std::ifstream in(file_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(byte));
        std::vector<int16_t> samples(static_cast<size_t>((size - byte) / 2));
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        samples.resize(static_cast<size_t>(in.gcount()) / 2);
        return samples;
    }
    uintmax_t Size() const {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(file_, ec);
        return ec ? 0 : size;
    }

  private:
    TempFolder dir_;
    const std::string file_ = dir_.File("out.raw");
    const ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"}, output_{"SDL_DISKAUDIOFILE", file_},
        delay_{"SDL_DISKAUDIODELAY", "1"};
};

// Where the first sample beyond dither noise is, at the start of a stereo frame.
size_t FirstSound(const std::vector<int16_t>& all) {
    size_t start = 0;
    while (start < all.size() && std::abs(all[start]) < kAudible)
        ++start;
    return start - start % 2;
}

// Stereo from the first sound on, at most `seconds` of it.
std::vector<int16_t> FromFirstSound(const std::vector<int16_t>& all, double seconds = kSeconds) {
    const size_t start = FirstSound(all);
    const size_t end = std::min(all.size(), start + static_cast<size_t>(seconds * kRate) * 2);
    return {all.begin() + static_cast<std::ptrdiff_t>(start), all.begin() + static_cast<std::ptrdiff_t>(end)};
}

// What the audio device is given while `run` plays, `seconds` from the first sound on. `run` opens
// the device, starts the music and returns what stops it and closes the device.
std::vector<int16_t> Heard(const std::function<std::function<void()>()>& run, double seconds = kSeconds) {
    const DiskAudio disk;
    const std::function<void()> stop = run();
    const size_t wanted = static_cast<size_t>(seconds * kRate) * 2;
    // Only what was added since the last look is read: the driver writes far faster than real time.
    std::vector<int16_t> all, heard;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (heard.size() < wanted && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<int16_t> added = disk.From(all.size() * 2);
        all.insert(all.end(), added.begin(), added.end());
        heard = FromFirstSound(all, seconds);
    }
    stop();
    return heard;
}

double RmsDb(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return 10 * std::log10(sum / static_cast<double>(samples.size()) / (32768.0 * 32768.0));
}

// A built-in tune through the media layer, played with repeat, with an effect started along with it
// when given one.
std::vector<int16_t> HeardThroughMedia(const std::string& tune, const std::vector<uint8_t>& effect = {},
                                       double seconds = kSeconds) {
    return Heard(
        [tune, effect]() -> std::function<void()> {
            auto media = std::make_shared<SdlMedia>();
            std::string reply;
            EXPECT_EQ(media->SendString("Open \"" + tune + "\" type builtin alias T", reply), 0u) << tune;
            EXPECT_EQ(media->SendString("Play T from 0 repeat", reply), 0u) << tune;
            if (!effect.empty()) media->PlaySound(effect, 0);
            return [media] {
                std::string closed;
                media->SendString("Close T", closed);
            };
        },
        seconds);
}

// FluidSynth's own rendering of a tune's MIDI file, with the gain, polyphony and rate the game's
// live synthesizer had, kSeconds from its first sound.
std::vector<int16_t> RenderedByFluidSynth(const std::string& midi) {
    const TempFolder dir;
    const std::string command =
        "fluidsynth -n -i -q -g 1.2 -r 44100 -o synth.polyphony=128 -T raw -O s16 -E little -F \"" +
        dir.File("out.raw") + "\" " FALKRIM_SOUNDFONT " \"" + midi + "\" > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<uint8_t> bytes = MediaFiles::Read(dir.File("out.raw"));
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return FromFirstSound(samples);
}

// Each tune is as loud as FluidSynth makes its MIDI file with the settings of the game's former
// live synthesizer (within 1 dB), on both channels.
TEST(SdlMediaTunes, EveryTuneIsAsLoudAsFluidSynthMakesItsMidi) {
    for (int slot = 0; slot < clsBGM::MUSIC_SLOTS; ++slot) {
        const std::string tune = clsBGM::BuiltInTune(slot);
        SCOPED_TRACE(tune);
        const std::vector<int16_t> heard = HeardThroughMedia(tune);
        const std::string midi =
            std::string(FALKRIM_BINARY_DIR "/music/") + tune.substr(0, tune.find('.')) + ".mid";
        const std::vector<int16_t> rendered = RenderedByFluidSynth(midi);
        ASSERT_EQ(heard.size(), static_cast<size_t>(kSeconds * kRate * 2))
            << "the media layer played no tune";
        ASSERT_EQ(rendered.size(), heard.size()) << "FluidSynth rendered no tune";
        std::printf("%s, first %d s: %.2f dBFS as played, %.2f dBFS from FluidSynth\n", tune.c_str(),
                    kSeconds, RmsDb(heard), RmsDb(rendered));
        EXPECT_NEAR(RmsDb(heard), RmsDb(rendered), 1.0);
        std::vector<int16_t> left, right;
        for (size_t i = 0; i < heard.size(); i += 2) {
            left.push_back(heard[i]);
            right.push_back(heard[i + 1]);
        }
        EXPECT_GT(RmsDb(left), RmsDb(heard) - 6);
        EXPECT_GT(RmsDb(right), RmsDb(heard) - 6);
    }
}

// Played with repeat, a tune goes on from its last sample into its loop's first, exactly as the
// file decodes, without a gap or a sample lost or doubled.
TEST(SdlMediaTunes, RepeatLoopsExactlyAtTheFilesLoop) {
    const std::string name = clsBGM::BuiltInTune(2);
    const std::optional<VorbisTune> tune = VorbisTune::Decode(EmbeddedAssets::Find(name));
    ASSERT_TRUE(tune);
    ASSERT_EQ(tune->channels, 2);
    ASSERT_GE(tune->loopStart, 0);
    ASSERT_GT(tune->loopLength, kRate);
    const double seconds = static_cast<double>(tune->loopStart + tune->loopLength) / kRate + 2;
    const std::vector<int16_t> heard = HeardThroughMedia(name, {}, seconds);
    ASSERT_EQ(heard.size(), static_cast<size_t>(seconds * kRate) * 2);
    // The first sound of both lines them up; past the loop's end the file goes on at the loop's start.
    const size_t lead = FirstSound(tune->samples);
    const size_t loopEnd = static_cast<size_t>(tune->loopStart + tune->loopLength) * 2;
    const auto expected = [&](size_t i) {
        const size_t inFile = lead + i;
        return tune->samples[inFile < loopEnd ? inFile : inFile - static_cast<size_t>(tune->loopLength) * 2];
    };
    const size_t end = loopEnd - lead;
    int worst = 0;
    for (size_t i = end - kRate; i < end + kRate && i < heard.size(); ++i)
        worst = std::max(worst, std::abs(heard[i] - expected(i)));
    EXPECT_LE(worst, 1) << "around the loop's end, " << name << " is not played as it decodes";
}

// An effect is mixed over the tune, not under or instead of it.
TEST(SdlMediaTunes, EffectsAreHeardOverTheTune) {
    const std::vector<int16_t> tune = HeardThroughMedia("a.ogg");
    const std::vector<int16_t> both = HeardThroughMedia("a.ogg", MediaFiles::Wav(500, 440.0, kRate));
    ASSERT_FALSE(tune.empty());
    ASSERT_FALSE(both.empty());
    const auto firstHalfSecond = [](const std::vector<int16_t>& s) {
        return std::vector<int16_t>(s.begin(), s.begin() + kRate); // 0.5 s of stereo
    };
    EXPECT_GT(RmsDb(firstHalfSecond(both)), RmsDb(firstHalfSecond(tune)) + 3);
    // After the effect the tune goes on as loud as alone.
    const std::vector<int16_t> laterTune(tune.begin() + 2 * kRate * 2, tune.end());
    const std::vector<int16_t> laterBoth(both.begin() + 2 * kRate * 2, both.end());
    EXPECT_NEAR(RmsDb(laterBoth), RmsDb(laterTune), 1.0);
}

// Nothing of a tune is left once it is stopped, or once a file takes the music stream and stops:
// the device is given pure silence.
TEST(SdlMediaTunes, StoppedOrReplacedByAFileTheTuneFallsSilent) {
    const DiskAudio disk;
    SdlMedia media;
    std::string reply;
    const TempFolder dir;
    MediaFiles::Write(dir.File("tone.wav"), MediaFiles::Wav(300, 440.0, kRate));
    ASSERT_EQ(media.SendString("Open \"a.ogg\" type builtin alias T", reply), 0u);
    ASSERT_EQ(media.SendString("Open \"" + dir.File("tone.wav") + "\" alias F", reply), 0u);
    // What the device was given from 200 ms after the steps on, for 300 ms.
    const auto after = [&](const std::vector<const char*>& steps) {
        for (const char* step : steps) {
            EXPECT_EQ(media.SendString(step, reply), 0u) << step;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const uintmax_t from = disk.Size();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return disk.From(from);
    };
    const std::vector<int16_t> playing = after({"Play T from 0 repeat"});
    EXPECT_GT(RmsDb(playing), -40.0);
    for (const auto& steps :
         {std::vector<const char*>{"Stop T"},
          std::vector<const char*>{"Play T from 0 repeat", "Play F from 0 notify", "Stop F"}}) {
        const std::vector<int16_t> heard = after(steps);
        ASSERT_GT(heard.size(), 1000u) << steps.back();
        EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](int16_t s) { return s == 0; }))
            << steps.back();
    }
}

} // namespace
