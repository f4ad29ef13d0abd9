// Binding FluidSynth's calls from its shared library.
#include "host/FluidSynthApi.h"

#include <type_traits>

#include "host/SharedLibrary.h"

namespace {
// The library is a function-local static, so it is opened at the first Bind and shared by every
// later FluidSynthApi; nothing opens it before then.
SharedLibrary& FluidSynth() {
    static SharedLibrary library(FALKRIM_SONAME_FLUIDSYNTH);
    return library;
}

// Binds the call to its function, or notes why it cannot be.
template <typename F> void Bind(F& call, const char* name, std::string& problem) {
    // F is a function-pointer type, so removing the pointer gives the function type that
    // SharedLibrary::Bind is asked for, and the pointer it returns is stored straight into the
    // member.
    call = FluidSynth().Bind<std::remove_pointer_t<F>>(name);
    // Only the first failure is recorded, so Problem() names the first call that could not be
    // bound, not the last.
    if (!call && problem.empty()) problem = FluidSynth().Problem();
}
} // namespace

// Binding goes on after a failure, so each member ends either bound or null; Loaded() is true only
// if problem_ stayed empty through all seventeen.
FluidSynthApi::FluidSynthApi() {
    Bind(newSettings, "new_fluid_settings", problem_);
    Bind(deleteSettings, "delete_fluid_settings", problem_);
    Bind(setNum, "fluid_settings_setnum", problem_);
    Bind(setInt, "fluid_settings_setint", problem_);
    Bind(newSynth, "new_fluid_synth", problem_);
    Bind(deleteSynth, "delete_fluid_synth", problem_);
    Bind(loadSoundFont, "fluid_synth_sfload", problem_);
    Bind(setGain, "fluid_synth_set_gain", problem_);
    Bind(reset, "fluid_synth_system_reset", problem_);
    Bind(writeS16, "fluid_synth_write_s16", problem_);
    Bind(newPlayer, "new_fluid_player", problem_);
    Bind(deletePlayer, "delete_fluid_player", problem_);
    Bind(addMidi, "fluid_player_add_mem", problem_);
    Bind(setLoop, "fluid_player_set_loop", problem_);
    Bind(play, "fluid_player_play", problem_);
    Bind(stop, "fluid_player_stop", problem_);
    Bind(status, "fluid_player_get_status", problem_);
}
