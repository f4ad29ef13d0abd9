// The real media layer: music and sound effects through SDL_mixer.
#pragma once

#include <map>
#include <span>

#include "host/MediaCommands.h"

struct _Mix_Music;
struct Mix_Chunk;

// Music plays on SDL_mixer's one music stream, MIDI through FluidSynth with the General MIDI
// soundfont of the system; sound effects play on mixer channel 0. A track opened from bytes in
// memory (a built-in tune) is decoded when it is first played, so that opening it costs nothing:
// every MIDI track brings a synthesizer of its own, so only the tune decoded last is kept.
// Without a working audio
// device the layer says so in one line on standard error and stays silent: commands succeed,
// nothing plays, the mode is always "stopped".
class SdlMedia : public MediaCommands {
  public:
    // Opens the audio device (SDL's audio subsystem is started here and stopped with it).
    SdlMedia();
    ~SdlMedia() override;
    SdlMedia(const SdlMedia&) = delete;
    SdlMedia& operator=(const SdlMedia&) = delete;

    bool Silent() const { return !audio_; }
    bool PlaySound(const std::vector<uint8_t>& image, uint32_t flags) override;

    // Where MIDI finds its instruments.
    static constexpr const char* SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

  protected:
    uint32_t OpenTrack(const std::string& path, int& track) override;
    uint32_t OpenTrack(std::span<const unsigned char> image, const std::string& name, int& track) override;
    uint32_t StartTrack(int track, int32_t fromMs, bool repeat) override;
    void StopTrack(int track) override;
    void CloseTrack(int track) override;
    bool TrackPlaying(int track) override;
    int32_t TrackPositionMs(int track) override;
    int32_t TrackLengthMs(int track) override;

  private:
    struct Track {
        _Mix_Music* music = nullptr;            // null while silent or not yet decoded
        std::span<const unsigned char> image{}; // the bytes of a track opened from memory
    };

    // The track's music, decoded now if it was opened from memory; null when there is none.
    _Mix_Music* Find(int track);

    bool audio_ = false;
    std::map<int, Track> tracks_;
    int nextTrack_ = 1;
    int started_ = 0;            // the track last started on the music stream
    Mix_Chunk* sound_ = nullptr; // the effect on channel 0
};
