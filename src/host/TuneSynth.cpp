// One FluidSynth synthesizer rendering the built-in tunes into SDL_mixer's music stream.
#include "host/TuneSynth.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/FluidSynthApi.h"

namespace {
// SDL_mixer 2.6 gives FluidSynth this gain at the full music volume.
constexpr float kFullGain = 1.2f;

bool IsMidi(std::span<const unsigned char> bytes) {
    static constexpr unsigned char kHeader[] = {'M', 'T', 'h', 'd'};
    return bytes.size() >= sizeof kHeader && std::equal(kHeader, kHeader + sizeof kHeader, bytes.begin());
}
} // namespace

TuneSynth::TuneSynth(const char* soundfont) : soundfont_(soundfont) {}

TuneSynth::~TuneSynth() {
    Stop();
    if (synth_) fluid_->deleteSynth(synth_);
    if (settings_) fluid_->deleteSettings(settings_);
}

bool TuneSynth::Ready() {
    if (synth_) return true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(soundfont_, ec)) return false;
    if (!fluid_) {
        fluid_ = std::make_unique<FluidSynthApi>();
        if (!fluid_->Loaded())
            std::fprintf(stderr, "falkrim: %s; the built-in tunes stay silent\n", fluid_->Problem().c_str());
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!fluid_->Loaded() || !Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS)
        return false;
    if (!settings_) settings_ = fluid_->newSettings();
    if (!settings_) return false;
    fluid_->setNum(settings_, "synth.sample-rate", frequency);
    // Not synth.dynamic-sample-loading: it would hold only the samples of the chosen
    // instruments, but it changes how some drums sound.
    fluid_->setInt(settings_, "synth.polyphony", POLYPHONY);
    synth_ = fluid_->newSynth(settings_);
    if (synth_ && fluid_->loadSoundFont(synth_, soundfont_, 1) != FLUID_FAILED) {
        channels_ = channels;
        return true;
    }
    if (synth_) fluid_->deleteSynth(synth_);
    synth_ = nullptr;
    return false;
}

bool TuneSynth::Play(std::span<const unsigned char> midi, bool repeat) {
    Stop();
    if (!IsMidi(midi) || !Ready()) return false;
    player_ = fluid_->newPlayer(synth_);
    if (!player_) return false;
    if (fluid_->addMidi(player_, midi.data(), midi.size()) != FLUID_OK) {
        fluid_->deletePlayer(player_);
        player_ = nullptr;
        return false;
    }
    fluid_->setLoop(player_, repeat ? -1 : 1);
    fluid_->setGain(synth_, kFullGain * static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME);
    fluid_->play(player_);
    Mix_HaltMusic();
    Mix_HookMusic(Render, this);
    hooked_ = true;
    return true;
}

void TuneSynth::Stop() {
    // Once the hook is gone the audio thread no longer touches the synthesizer.
    if (hooked_) Mix_HookMusic(nullptr, nullptr);
    hooked_ = false;
    if (!player_) return;
    fluid_->stop(player_);
    fluid_->deletePlayer(player_);
    player_ = nullptr;
    // The next tune starts from a quiet synthesizer with its channels as new.
    fluid_->reset(synth_);
}

bool TuneSynth::Playing() const {
    return hooked_ && fluid_->status(player_) == FLUID_PLAYER_PLAYING;
}

void TuneSynth::Render(void* self, uint8_t* stream, int bytes) {
    const auto* tune = static_cast<TuneSynth*>(self);
    const int stride = tune->channels_;
    const int frames = bytes / (stride * static_cast<int>(sizeof(int16_t)));
    tune->fluid_->writeS16(tune->synth_, frames, stream, 0, stride, stream, stride > 1 ? 1 : 0, stride);
}
