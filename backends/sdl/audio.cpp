#include "backends/sdl/audio.h"

#include <span>

#include <SDL.h>

#include "engine/audio/mixer.h"

namespace player {

namespace {
// About 23 ms a pull: short enough that a tap is heard with it, long enough
// for a busy desktop or a browser never to run dry.
constexpr int kDeviceSamples = 1024;
constexpr std::size_t kStepSamples = engine::kMixRate / 60;
}  // namespace

SoundDevice::SoundDevice(engine::Mixer& mixer, Reporter report) : mixer_(&mixer), report_(std::move(report)) {}

SoundDevice::~SoundDevice() {
    finish();
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundDevice::pull(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SoundDevice*>(self);
    device->mixer_->render(std::span<float>(reinterpret_cast<float*>(stream), std::size_t(bytes) / sizeof(float)));
}

void SoundDevice::startOpening() {
    if (started_) return;
    started_ = true;
#ifndef __EMSCRIPTEN__
    opener_ = SDL_CreateThread(
        [](void* self) {
            auto* device = static_cast<SoundDevice*>(self);
            device->openNow();
            device->openingDone_ = true;
            return 0;
        },
        "sound device", this);
#endif
    if (!opener_) {
        // The browser's audio belongs to the page's own thread: opened here,
        // as it is where no thread can be had.
        openNow();
        openingDone_ = true;
    }
}

void SoundDevice::open() {
    startOpening();
    finish();
}

bool SoundDevice::tried() {
    if (!tried_ && openingDone_) finish();
    return tried_;
}

void SoundDevice::finish() {
    if (opener_) SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
    if (tried_ || !started_) return;
    tried_ = true;
    if (!error_.empty() && report_) report_(error_);
}

void SoundDevice::openNow() {
    // SDL keeps its error text per thread: read here, reported on the game's.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no audio device (") + SDL_GetError() + "); playing without sound";
        return;
    }
    SDL_AudioSpec want{};
    want.freq = engine::kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kDeviceSamples;
    want.callback = &SoundDevice::pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error_ = std::string("no audio device (") + SDL_GetError() + "); playing without sound";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

void SoundDevice::stepSilently() {
    if (device_ || !tried_) return;
    scratch_.resize(kStepSamples);
    mixer_->render(scratch_);
}

}  // namespace player
