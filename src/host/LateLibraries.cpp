// The late libraries, and the game's forwarding definitions of the functions it calls in them.
#include "host/LateLibraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <type_traits>

namespace {

// The function of Library's library that the forwarder Own stands in for (same name, same type),
// bound at the forwarder's first call and kept; the end of the program, as the loader's, when
// it is missing.
template <SharedLibrary& (*Library)(), auto& Own> auto* Forwarded(const char* name) {
    // The static is per template instantiation, so each forwarder keeps its own pointer, bound
    // once under the thread-safe start of function-local statics. Require is asked for Own's exact
    // function type, taken from the reference, and calling Library() here is what opens that
    // library at the first forwarded call.
    static auto* const bound = Library().Require<std::remove_reference_t<decltype(Own)>>(name);
    return bound;
}

} // namespace

// Each library object is a function-local static, made at its first use by Open or a forwarder, so
// no library is touched before it is needed.
SharedLibrary& LateLibraries::Mixer() {
    static SharedLibrary library(FALKRIM_SONAME_MIXER);
    return library;
}

SharedLibrary& LateLibraries::Image() {
    static SharedLibrary library(FALKRIM_SONAME_IMAGE);
    return library;
}

SharedLibrary& LateLibraries::Glyphs() {
    static SharedLibrary library(FALKRIM_SONAME_TTF);
    return library;
}

SharedLibrary& LateLibraries::Fonts() {
    static SharedLibrary library(FALKRIM_SONAME_FONTCONFIG);
    return library;
}

// The libraries are tried in a fixed order, mixer first, and the loop stops at the first failure,
// so the message names only that one and the rest stay unopened.
std::string LateLibraries::Open() {
    for (SharedLibrary* library : {&Mixer(), &Image(), &Glyphs(), &Fonts()})
        if (!library->Open()) return "error while loading shared libraries: " + library->Problem();
    return {};
}

// SDL_mixer

int Mix_Init(int flags) {
    // __func__ is the forwarder's own name, here "Mix_Init", which is also the symbol looked up,
    // so the name and the lookup cannot drift apart.
    return Forwarded<LateLibraries::Mixer, Mix_Init>(__func__)(flags);
}
void Mix_Quit() {
    Forwarded<LateLibraries::Mixer, Mix_Quit>(__func__)();
}
int Mix_SetSoundFonts(const char* paths) {
    return Forwarded<LateLibraries::Mixer, Mix_SetSoundFonts>(__func__)(paths);
}
// Arguments pass through unchanged; after the first call each forwarded call costs one load of the
// kept pointer.
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    return Forwarded<LateLibraries::Mixer, Mix_OpenAudio>(__func__)(frequency, format, channels, chunksize);
}
void Mix_CloseAudio() {
    Forwarded<LateLibraries::Mixer, Mix_CloseAudio>(__func__)();
}
// freesrc and the returned chunk keep the meaning SDL_mixer gives them, since the forwarder only
// passes them on.
Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
    return Forwarded<LateLibraries::Mixer, Mix_LoadWAV_RW>(__func__)(src, freesrc);
}
void Mix_FreeChunk(Mix_Chunk* chunk) {
    Forwarded<LateLibraries::Mixer, Mix_FreeChunk>(__func__)(chunk);
}
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return Forwarded<LateLibraries::Mixer, Mix_PlayChannel>(__func__)(channel, chunk, loops);
}
int Mix_HaltChannel(int channel) {
    return Forwarded<LateLibraries::Mixer, Mix_HaltChannel>(__func__)(channel);
}
Mix_Music* Mix_LoadMUS(const char* file) {
    return Forwarded<LateLibraries::Mixer, Mix_LoadMUS>(__func__)(file);
}
Mix_Music* Mix_LoadMUS_RW(SDL_RWops* src, int freesrc) {
    return Forwarded<LateLibraries::Mixer, Mix_LoadMUS_RW>(__func__)(src, freesrc);
}
void Mix_FreeMusic(Mix_Music* music) {
    Forwarded<LateLibraries::Mixer, Mix_FreeMusic>(__func__)(music);
}
// loops keeps SDL_mixer's meaning; the forwarder adds nothing to how the music is played.
int Mix_PlayMusic(Mix_Music* music, int loops) {
    return Forwarded<LateLibraries::Mixer, Mix_PlayMusic>(__func__)(music, loops);
}
int Mix_HaltMusic() {
    return Forwarded<LateLibraries::Mixer, Mix_HaltMusic>(__func__)();
}
int Mix_PlayingMusic() {
    return Forwarded<LateLibraries::Mixer, Mix_PlayingMusic>(__func__)();
}
int Mix_PausedMusic() {
    return Forwarded<LateLibraries::Mixer, Mix_PausedMusic>(__func__)();
}
int Mix_SetMusicPosition(double position) {
    return Forwarded<LateLibraries::Mixer, Mix_SetMusicPosition>(__func__)(position);
}
double Mix_GetMusicPosition(Mix_Music* music) {
    return Forwarded<LateLibraries::Mixer, Mix_GetMusicPosition>(__func__)(music);
}
double Mix_MusicDuration(Mix_Music* music) {
    return Forwarded<LateLibraries::Mixer, Mix_MusicDuration>(__func__)(music);
}

// SDL_image

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
    // The picture forwarders bind from Image(), so loading a picture opens SDL_image without
    // opening the mixer.
    return Forwarded<LateLibraries::Image, IMG_Load_RW>(__func__)(src, freesrc);
}
int IMG_SavePNG(SDL_Surface* surface, const char* file) {
    return Forwarded<LateLibraries::Image, IMG_SavePNG>(__func__)(surface, file);
}
int IMG_SaveJPG(SDL_Surface* surface, const char* file, int quality) {
    return Forwarded<LateLibraries::Image, IMG_SaveJPG>(__func__)(surface, file, quality);
}

// SDL_ttf

int TTF_Init() {
    // The glyph forwarders bind from Glyphs(), so rendering text opens SDL_ttf alone.
    return Forwarded<LateLibraries::Glyphs, TTF_Init>(__func__)();
}
void TTF_Quit() {
    Forwarded<LateLibraries::Glyphs, TTF_Quit>(__func__)();
}
TTF_Font* TTF_OpenFontDPI(const char* file, int ptsize, unsigned int hdpi, unsigned int vdpi) {
    return Forwarded<LateLibraries::Glyphs, TTF_OpenFontDPI>(__func__)(file, ptsize, hdpi, vdpi);
}
void TTF_CloseFont(TTF_Font* font) {
    Forwarded<LateLibraries::Glyphs, TTF_CloseFont>(__func__)(font);
}
int TTF_FontHeight(const TTF_Font* font) {
    return Forwarded<LateLibraries::Glyphs, TTF_FontHeight>(__func__)(font);
}
// All seven arguments, including the five out-pointers for the glyph's box and advance, are passed
// on in order.
int TTF_GlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance) {
    return Forwarded<LateLibraries::Glyphs, TTF_GlyphMetrics32>(__func__)(font, ch, minx, maxx, miny, maxy,
                                                                          advance);
}
SDL_Surface* TTF_RenderGlyph32_Blended(TTF_Font* font, Uint32 ch, SDL_Color fg) {
    return Forwarded<LateLibraries::Glyphs, TTF_RenderGlyph32_Blended>(__func__)(font, ch, fg);
}

// fontconfig

FcConfig* FcInitLoadConfigAndFonts() {
    // The font lookup forwarders bind from Fonts(), the fontconfig library.
    return Forwarded<LateLibraries::Fonts, FcInitLoadConfigAndFonts>(__func__)();
}
void FcConfigDestroy(FcConfig* config) {
    Forwarded<LateLibraries::Fonts, FcConfigDestroy>(__func__)(config);
}
FcPattern* FcNameParse(const FcChar8* name) {
    return Forwarded<LateLibraries::Fonts, FcNameParse>(__func__)(name);
}
FcBool FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind) {
    return Forwarded<LateLibraries::Fonts, FcConfigSubstitute>(__func__)(config, p, kind);
}
void FcDefaultSubstitute(FcPattern* pattern) {
    Forwarded<LateLibraries::Fonts, FcDefaultSubstitute>(__func__)(pattern);
}
FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result) {
    return Forwarded<LateLibraries::Fonts, FcFontMatch>(__func__)(config, p, result);
}
// As fontconfig defines it, the string written through s points into p and lives only as long as
// p; the forwarder copies nothing.
FcResult FcPatternGetString(const FcPattern* p, const char* object, int n, FcChar8** s) {
    return Forwarded<LateLibraries::Fonts, FcPatternGetString>(__func__)(p, object, n, s);
}
void FcPatternDestroy(FcPattern* p) {
    Forwarded<LateLibraries::Fonts, FcPatternDestroy>(__func__)(p);
}
