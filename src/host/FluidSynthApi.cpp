// Looking up FluidSynth's calls in its shared library.
#include "host/FluidSynthApi.h"

#include <dlfcn.h>

namespace {
constexpr const char* kLibrary = "libfluidsynth.so.3";

template <typename F> bool Find(void* library, const char* name, F& call) {
    call = reinterpret_cast<F>(dlsym(library, name));
    return call != nullptr;
}
} // namespace

FluidSynthApi::FluidSynthApi() : library_(dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL)) {
    if (!library_) return;
    loaded_ =
        Find(library_, "new_fluid_settings", newSettings) &&
        Find(library_, "delete_fluid_settings", deleteSettings) &&
        Find(library_, "fluid_settings_setnum", setNum) && Find(library_, "fluid_settings_setint", setInt) &&
        Find(library_, "new_fluid_synth", newSynth) && Find(library_, "delete_fluid_synth", deleteSynth) &&
        Find(library_, "fluid_synth_sfload", loadSoundFont) &&
        Find(library_, "fluid_synth_set_gain", setGain) &&
        Find(library_, "fluid_synth_system_reset", reset) &&
        Find(library_, "fluid_synth_write_s16", writeS16) && Find(library_, "new_fluid_player", newPlayer) &&
        Find(library_, "delete_fluid_player", deletePlayer) &&
        Find(library_, "fluid_player_add_mem", addMidi) && Find(library_, "fluid_player_set_loop", setLoop) &&
        Find(library_, "fluid_player_play", play) && Find(library_, "fluid_player_stop", stop) &&
        Find(library_, "fluid_player_get_status", status);
}

FluidSynthApi::~FluidSynthApi() {
    if (library_) dlclose(library_);
}
