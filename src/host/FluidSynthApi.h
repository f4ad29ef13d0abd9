// The few FluidSynth calls the built-in tunes need, looked up in the library at run time.
#pragma once

#include <fluidsynth.h>

#include <string>

// The library is opened when a tune is first played, never linked into the game: it brings a
// long chain of audio libraries that start-up does not need.
class FluidSynthApi {
  public:
    // Opens the library and binds every call.
    FluidSynthApi();

    // Whether every call was found; otherwise Problem() says what is missing.
    bool Loaded() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }

    decltype(&::new_fluid_settings) newSettings = nullptr;
    decltype(&::delete_fluid_settings) deleteSettings = nullptr;
    decltype(&::fluid_settings_setnum) setNum = nullptr;
    decltype(&::fluid_settings_setint) setInt = nullptr;
    decltype(&::new_fluid_synth) newSynth = nullptr;
    decltype(&::delete_fluid_synth) deleteSynth = nullptr;
    decltype(&::fluid_synth_sfload) loadSoundFont = nullptr;
    decltype(&::fluid_synth_set_gain) setGain = nullptr;
    decltype(&::fluid_synth_system_reset) reset = nullptr;
    decltype(&::fluid_synth_write_s16) writeS16 = nullptr;
    decltype(&::new_fluid_player) newPlayer = nullptr;
    decltype(&::delete_fluid_player) deletePlayer = nullptr;
    decltype(&::fluid_player_add_mem) addMidi = nullptr;
    decltype(&::fluid_player_set_loop) setLoop = nullptr;
    decltype(&::fluid_player_play) play = nullptr;
    decltype(&::fluid_player_stop) stop = nullptr;
    decltype(&::fluid_player_get_status) status = nullptr;

  private:
    std::string problem_;
};
