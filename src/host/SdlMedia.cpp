// Music tracks and the effects channel on SDL_mixer, or silence without an audio device.
#include "host/SdlMedia.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kEffectChannel = 0;
// The rate the tunes are rendered at, so that the mixer plays them without resampling.
constexpr int kRate = 44100;
// 2048 frames are 46 ms at that rate: still prompt for the effects, and half the audio thread's
// wakeups of 1024 frames, which takes a third off what a playing tune costs.
constexpr int kChunkFrames = 2048;

int32_t Milliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int32_t>(std::min(std::lround(seconds * 1000.0), static_cast<long>(INT32_MAX)));
}
// Holds standard error shut while the audio device is looked for: the sound libraries print their
// own complaints on a machine without sound, and the game says it in one line of its own.
class QuietStderr {
  public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

} // namespace

SdlMedia::SdlMedia() {
    std::error_code ec;
    if (std::filesystem::is_regular_file(SOUNDFONT, ec)) Mix_SetSoundFonts(SOUNDFONT);
    bool subsystem = false;
    {
        QuietStderr quiet;
        subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (subsystem) {
            Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_MID);
            audio_ = Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) == 0;
        }
    }
    if (audio_) return;
    std::fprintf(stderr, "falkrim: no audio device (%s); playing without sound\n", SDL_GetError());
    if (!subsystem) return;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlMedia::~SdlMedia() {
    if (!audio_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [number, track] : tracks_)
        if (track.music) Mix_FreeMusic(track.music);
    if (sound_) Mix_FreeChunk(sound_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMedia::PlaySound(const std::vector<uint8_t>& image, uint32_t flags) {
    if (!audio_) return false;
    // The channel must be quiet before its chunk is freed.
    Mix_HaltChannel(kEffectChannel);
    if (sound_) Mix_FreeChunk(sound_);
    sound_ = nullptr;
    if (image.empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
    sound_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!sound_) return false;
    return Mix_PlayChannel(kEffectChannel, sound_, (flags & SND_LOOP) ? -1 : 0) == kEffectChannel;
}

SdlMedia::Track* SdlMedia::Find(int track) {
    const auto found = tracks_.find(track);
    return found == tracks_.end() ? nullptr : &found->second;
}

void SdlMedia::HaltMusic() {
    Mix_HaltMusic();
    Track* t = Find(started_);
    if (!t || t->image.empty() || !t->music) return;
    Mix_FreeMusic(t->music);
    t->music = nullptr;
}

uint32_t SdlMedia::OpenTrack(const std::string& path, int& track) {
    Mix_Music* music = nullptr;
    if (audio_) {
        music = Mix_LoadMUS(path.c_str());
        if (!music) return ERR_NOT_PLAYABLE;
    }
    track = nextTrack_++;
    tracks_[track] = {music, {}};
    return ERR_NONE;
}

uint32_t SdlMedia::OpenTrack(std::span<const unsigned char> image, const std::string&, int& track) {
    track = nextTrack_++;
    tracks_[track] = {nullptr, image};
    return ERR_NONE;
}

uint32_t SdlMedia::StartTrack(int track, int32_t fromMs, bool repeat) {
    if (!audio_) return ERR_NONE;
    Track* t = Find(track);
    if (!t) return ERR_PLAY_FAILED;
    HaltMusic();
    started_ = 0;
    if (!t->image.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(t->image.data(), static_cast<int>(t->image.size()));
        t->music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    }
    if (!t->music || Mix_PlayMusic(t->music, repeat ? -1 : 0) != 0) return ERR_PLAY_FAILED;
    started_ = track;
    if (fromMs > 0) Mix_SetMusicPosition(fromMs / 1000.0);
    return ERR_NONE;
}

void SdlMedia::StopTrack(int track) {
    if (TrackPlaying(track)) HaltMusic();
}

void SdlMedia::CloseTrack(int track) {
    if (!Find(track)) return;
    if (audio_ && started_ == track) {
        HaltMusic();
        started_ = 0;
    }
    if (Track* t = Find(track); t->music) Mix_FreeMusic(t->music);
    tracks_.erase(track);
}

bool SdlMedia::TrackPlaying(int track) {
    return audio_ && track == started_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

int32_t SdlMedia::TrackPositionMs(int track) {
    const Track* t = Find(track);
    if (!t || !t->music || !TrackPlaying(track)) return 0;
    return Milliseconds(Mix_GetMusicPosition(t->music));
}

// A built-in tune's length is known once it plays; a MIDI file's never is (FluidSynth does not tell).
int32_t SdlMedia::TrackLengthMs(int track) {
    const Track* t = Find(track);
    return t && t->music ? Milliseconds(Mix_MusicDuration(t->music)) : 0;
}
