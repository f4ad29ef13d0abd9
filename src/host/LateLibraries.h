// The libraries the game calls but does not link: sound, pictures, glyphs and font lookup.
#pragma once

#include <string>

#include "host/SharedLibrary.h"

// Linked, SDL_mixer, SDL_image, SDL_ttf and fontconfig would bring some thirty libraries more
// (FluidSynth and its sound servers, the picture codecs, the shaper) for the loader to map before
// main, and the window would show that much later. Instead the game defines each of their
// functions it calls, with the same name and type, forwarding to the library opened here: the
// callers include the libraries' headers and call them as ever.
class LateLibraries {
  public:
    static SharedLibrary& Mixer();
    static SharedLibrary& Image();
    static SharedLibrary& Glyphs();
    static SharedLibrary& Fonts();

    // Opens them all; empty, or the loader's words for the first that cannot be opened. The
    // forwarders open their library at their first call anyway, so this only brings a missing
    // one to light at a moment of the caller's choosing.
    static std::string Open();
};
