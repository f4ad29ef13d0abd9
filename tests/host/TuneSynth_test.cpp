// The built-in tunes on the shared synthesizer, as SDL's disk audio driver hears the whole mix.
#include "host/TuneSynth.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "MediaFiles.h"
#include "TempFolder.h"
#include "host/EmbeddedAssets.h"
#include "host/SdlMedia.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 6;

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
    std::vector<int16_t> From(uintmax_t byte) const {
        std::ifstream in(file_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(byte));
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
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

// kSeconds of stereo from the first sample beyond dither noise.
std::vector<int16_t> FromFirstSound(const std::vector<int16_t>& all) {
    size_t start = 0;
    while (start < all.size() && std::abs(all[start]) < 64)
        ++start;
    start -= start % 2;
    const size_t end = std::min(all.size(), start + kSeconds * kRate * 2);
    return {all.begin() + static_cast<std::ptrdiff_t>(start), all.begin() + static_cast<std::ptrdiff_t>(end)};
}

// What the audio device is given while `run` plays, kSeconds from the first sound on. `run` opens
// the device, starts the music and returns what stops it and closes the device.
std::vector<int16_t> Heard(const std::function<std::function<void()>()>& run) {
    const DiskAudio disk;
    const std::function<void()> stop = run();
    std::vector<int16_t> heard;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (heard.size() < kSeconds * kRate * 2 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        heard = FromFirstSound(disk.From(0));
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

// A built-in tune through SDL_mixer's own FluidSynth, as the game played it before.
std::vector<int16_t> HeardThroughMixer(std::span<const unsigned char> tune) {
    return Heard([tune]() -> std::function<void()> {
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        Mix_SetSoundFonts(SdlMedia::SOUNDFONT);
        Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, 1024);
        Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(tune.data(), static_cast<int>(tune.size())), 1);
        Mix_PlayMusic(music, -1);
        return [music] {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        };
    });
}

// The same tune through the media layer, with an effect started along with it when given one.
std::vector<int16_t> HeardThroughMedia(const std::vector<uint8_t>& effect = {}) {
    return Heard([effect]() -> std::function<void()> {
        auto media = std::make_shared<SdlMedia>();
        std::string reply;
        media->SendString("Open \"a.mid\" type builtin alias T", reply);
        EXPECT_EQ(media->SendString("Play T from 0 repeat", reply), 0u);
        if (!effect.empty()) media->PlaySound(effect, 0);
        return [media] {
            std::string closed;
            media->SendString("Close T", closed);
        };
    });
}

// The tune is as loud as SDL_mixer's FluidSynth made it: same soundfont, same gain, both
// channels, no note lost to the smaller polyphony.
TEST(TuneSynth, BuiltInTuneIsAsLoudAsUnderSdlMixer) {
    const std::vector<int16_t> before = HeardThroughMixer(EmbeddedAssets::Find("a.mid"));
    const std::vector<int16_t> now = HeardThroughMedia();
    ASSERT_EQ(before.size(), static_cast<size_t>(kSeconds * kRate * 2)) << "SDL_mixer played no tune";
    ASSERT_EQ(now.size(), before.size()) << "the media layer played no tune";
    std::printf("tune a, first %d s: %.2f dBFS under SDL_mixer, %.2f dBFS on the tune synthesizer\n",
                kSeconds, RmsDb(before), RmsDb(now));
    EXPECT_NEAR(RmsDb(now), RmsDb(before), 0.5);
    // Left and right both carry the tune.
    std::vector<int16_t> left, right;
    for (size_t i = 0; i < now.size(); i += 2) {
        left.push_back(now[i]);
        right.push_back(now[i + 1]);
    }
    EXPECT_GT(RmsDb(left), RmsDb(now) - 6);
    EXPECT_GT(RmsDb(right), RmsDb(now) - 6);
}

// An effect is mixed over the tune, not under or instead of it.
TEST(TuneSynth, EffectsAreHeardOverTheTune) {
    const std::vector<int16_t> tune = HeardThroughMedia();
    const std::vector<int16_t> both = HeardThroughMedia(MediaFiles::Wav(500, 440.0, kRate));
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

// Nothing of a tune is left once it is stopped, or once a file takes the music stream back and
// stops: the device is given pure silence, without even the synthesizer's dither.
TEST(TuneSynth, StoppedOrReplacedByAFileTheTuneFallsSilent) {
    const DiskAudio disk;
    SdlMedia media;
    std::string reply;
    const TempFolder dir;
    MediaFiles::Write(dir.File("tone.wav"), MediaFiles::Wav(300, 440.0, kRate));
    ASSERT_EQ(media.SendString("Open \"a.mid\" type builtin alias T", reply), 0u);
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
