// The real media layer: music and sound effects through SDL_mixer.
#pragma once

#include <map>
#include <span>

#include "host/MediaCommands.h"

struct _Mix_Music;
struct Mix_Chunk;

// Music plays on SDL_mixer's one music stream (a player's MIDI file through SDL_mixer's FluidSynth
// with the General MIDI soundfont of the system); sound effects play on mixer channel 0. A track
// opened from bytes in memory (a built-in tune, Ogg Vorbis rendered when the game was built) costs
// nothing until it is played: its decoder is made when it starts and freed when it stops, so that
// only the tune that plays holds one, and it loops where its file's LOOPSTART and LOOPLENGTH say.
// Without a working audio device the layer says so in one line on standard error and stays silent:
// commands succeed, nothing plays, the mode is always "stopped".
class SdlMedia : public MediaCommands {
  public:
    // Opens the audio device (SDL's audio subsystem is started here and stopped with it).
    SdlMedia();
    ~SdlMedia() override;
    SdlMedia(const SdlMedia&) = delete;
    SdlMedia& operator=(const SdlMedia&) = delete;

    bool Silent() const { return !audio_; }
    bool PlaySound(const std::vector<uint8_t>& image, uint32_t flags) override;

    // Where a player's MIDI files find their instruments.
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
        _Mix_Music* music = nullptr; // a file's, null while silent; a built-in tune's while it plays
        std::span<const unsigned char> image{}; // the bytes of a built-in tune
    };

    // The track, or null when there is none by that number.
    Track* Find(int track);
    // Halts the music stream and frees the decoder of the built-in tune it played, if any.
    void HaltMusic();

    bool audio_ = false;
    std::map<int, Track> tracks_;
    int nextTrack_ = 1;
    int started_ = 0;            // the track last started on the music stream
    Mix_Chunk* sound_ = nullptr; // the effect on channel 0
};
