// The built-in tunes: one FluidSynth synthesizer for the whole run, heard on SDL_mixer's music stream.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

class FluidSynthApi;
// FluidSynth's own types, whose header stays with the sources that call it.
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

// SDL_mixer would build a synthesizer and load the soundfont anew for each MIDI tune, and free
// them when the next is decoded, which costs the memory of a whole soundfont at every switch.
// Here one synthesizer, made and given the soundfont when a tune is first played, plays every
// tune from memory, and its samples take the place of SDL_mixer's music (Mix_HookMusic): the
// effects are still mixed over it, and a file on the music stream takes the stream back. It
// sounds as SDL_mixer's did: the same soundfont, reverb and chorus, and the same gain for the
// music volume.
class TuneSynth {
  public:
    explicit TuneSynth(const char* soundfont);
    ~TuneSynth();
    TuneSynth(const TuneSynth&) = delete;
    TuneSynth& operator=(const TuneSynth&) = delete;

    // Voices at once: well above what the busiest built-in tune holds, so that no note is cut
    // short, at half the memory of FluidSynth's default of 256.
    static constexpr int POLYPHONY = 128;

    // Starts a standard MIDI file from bytes that outlive its playing, in place of whatever the
    // music stream played; false when the bytes are no MIDI file or there is no synthesizer.
    bool Play(std::span<const unsigned char> midi, bool repeat);
    // Silences the tune and gives the music stream back to SDL_mixer.
    void Stop();
    // Whether a tune is playing and has not reached its end.
    bool Playing() const;

  private:
    // The synthesizer and its soundfont, made on first use; false when they cannot be.
    bool Ready();
    // SDL_mixer's music hook: renders the tune into the stream, ahead of the effects.
    static void Render(void* self, uint8_t* stream, int bytes);

    const char* soundfont_;
    std::unique_ptr<FluidSynthApi> fluid_; // opened on first use
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    int channels_ = 2;
    bool hooked_ = false;
};
