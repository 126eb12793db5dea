// SDL_mixer's functions, reached through a table that is filled when the
// sound device opens. On the desktop the library is loaded only then: it
// brings a dozen codec libraries with it, and neither the window's first
// frame (the device opens after it) nor a headless run should wait for them.
// The browser build links it in and fills the table directly.
//
//   std::string why;
//   if (const MixerLibrary* mix = openMixer(why)) mix->Mix_Volume(channel, 64);
//   else report("no sound: " + why);
#pragma once

#include <string>

#include <SDL_mixer.h>

namespace player {

// Every mixer function the game calls, each once.
#define JF_MIXER_FUNCTIONS(X) \
    X(Mix_OpenAudio)          \
    X(Mix_Init)               \
    X(Mix_Quit)               \
    X(Mix_CloseAudio)         \
    X(Mix_AllocateChannels)   \
    X(Mix_LoadWAV_RW)         \
    X(Mix_FreeChunk)          \
    X(Mix_PlayChannelTimed)   \
    X(Mix_HaltChannel)        \
    X(Mix_Volume)             \
    X(Mix_Playing)            \
    X(Mix_Pause)              \
    X(Mix_Resume)

struct MixerLibrary {
#define JF_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    JF_MIXER_FUNCTIONS(JF_MIXER_POINTER)
#undef JF_MIXER_POINTER
};

// The table, loaded on the first call and kept for the run; null, with
// `error` naming the library or the function that is missing, when it
// cannot be had (and on every later call).
const MixerLibrary* openMixer(std::string& error);

}  // namespace player
