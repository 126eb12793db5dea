/*
 * Fills a table of SDL_mixer function pointers once and hands out its address. load builds either
 * a complete table or an error text, and openMixer keeps that outcome, so a failed load is
 * remembered rather than tried again.
 */
#include "backends/sdl/mixer_library.h"

#include <optional>

#include <SDL.h>

namespace player {

namespace {

#ifndef __EMSCRIPTEN__
// The file name SDL_mixer 2 goes by on each desktop and on Android.
#if defined(_WIN32)
constexpr const char* kLibrary = "SDL2_mixer.dll";
#elif defined(__APPLE__)
constexpr const char* kLibrary = "libSDL2_mixer-2.0.0.dylib";
#elif defined(__ANDROID__)
constexpr const char* kLibrary = "libSDL2_mixer.so";
#else
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
#endif
#endif

// `library` is set only when every function was found; otherwise `error` says why.
struct Loaded {
    std::optional<MixerLibrary> library;
    std::string error;
};

Loaded load() {
    Loaded out;
    MixerLibrary lib;
#ifdef __EMSCRIPTEN__
#define JF_MIXER_LINKED(name) lib.name = &::name;
    JF_MIXER_FUNCTIONS(JF_MIXER_LINKED)
#undef JF_MIXER_LINKED
#else
    // Kept open for the life of the process: chunks and the device outlive any one user.
    void* handle = SDL_LoadObject(kLibrary);
    if (!handle) {
        out.error = std::string("cannot load ") + kLibrary + " (" + SDL_GetError() + ")";
        return out;
    }
// For Mix_Volume this looks up the symbol "Mix_Volume" and stores it in lib.Mix_Volume with the
// type the header declares. The first missing name unloads the library and returns, so a partly
// filled table never leaves load.
#define JF_MIXER_LOOKUP(name)                                                                          \
    lib.name = reinterpret_cast<decltype(lib.name)>(SDL_LoadFunction(handle, #name));                  \
    if (!lib.name) {                                                                                   \
        out.error = std::string(kLibrary) + " has no " #name " (" + SDL_GetError() + ")";              \
        SDL_UnloadObject(handle);                                                                      \
        return out;                                                                                    \
    }
    JF_MIXER_FUNCTIONS(JF_MIXER_LOOKUP)
#undef JF_MIXER_LOOKUP
#endif
    out.library = lib;
    return out;
}

}  // namespace

const MixerLibrary* openMixer(std::string& error) {
    // A function-local static is initialised once, even with several threads calling, and the
    // returned pointer refers into it, so callers must not free it.
    static const Loaded loaded = load();
    if (!loaded.library) {
        error = loaded.error;
        return nullptr;
    }
    return &*loaded.library;
}

}  // namespace player
