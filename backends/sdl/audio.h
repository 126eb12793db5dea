// The sound device: SDL's audio output, pulling the game's mix
// (engine::Mixer, docs/audio.md) on SDL's audio thread, mono float at the mix
// rate (SDL converts to whatever the hardware takes). The window starts
// opening it once its first frame is shown, on a thread of its own: opening
// a sound server's device takes tens of milliseconds, longer than a frame,
// and no frame waits for it. Opening may fail (a machine with no sound card or
// audio driver): that is reported once and the game plays silent, the mix
// then rendered frame by frame and dropped, so clips end when they would have
// been heard to end.
//
//   engine::Mixer mixer;
//   player::SoundDevice device(mixer, report);
//   device.startOpening();
//   loop { if (device.tried()) { game.step(); sound.update(); device.stepSilently(); } }
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Thread;

namespace engine {
class Mixer;
}

namespace player {

class SoundDevice {
public:
    using Reporter = std::function<void(const std::string&)>;
    SoundDevice(engine::Mixer& mixer, Reporter report);
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // The first call starts opening the device on a thread of its own; later calls do nothing.
    void startOpening();
    // Opens the device, or waits for the opening under way to finish.
    void open();
    // The opening has finished, either way; a failure is reported then, once.
    bool tried();
    bool opened() const { return device_ != 0; }
    // Without a device: one fixed step's share of the mix, rendered and dropped.
    void stepSilently();

private:
    static void pull(void* self, std::uint8_t* stream, int bytes);
    // On the opening thread: SDL's audio brought up and the device opened, or `error_` set.
    void openNow();
    // On the game's thread: waits for the opening thread and reports what it found.
    void finish();

    engine::Mixer* mixer_;
    Reporter report_;
    std::uint32_t device_ = 0;
    std::string error_;
    SDL_Thread* opener_ = nullptr;  // an SDL thread: SDL frees its error text when it ends
    std::atomic<bool> openingDone_{false};
    bool started_ = false;
    bool tried_ = false;
    std::vector<float> scratch_;
};

}  // namespace player
