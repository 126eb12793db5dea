// The sound device: SDL's audio output, pulling the game's mix
// (engine::Mixer, docs/audio.md) on SDL's audio thread, mono float at the mix
// rate (SDL converts to whatever the hardware takes). The window opens it once
// its first frame is shown. Opening may fail (a machine with no sound card or
// audio driver): that is reported once and the game plays silent, the mix
// then rendered frame by frame and dropped, so clips end when they would have
// been heard to end.
//
//   engine::Mixer mixer;
//   player::SoundDevice device(mixer, report);
//   device.open();
//   loop { game.step(); sound.update(); device.stepSilently(); }
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

    // The first call opens the device; later calls do nothing.
    void open();
    bool opened() const { return device_ != 0; }
    bool tried() const { return tried_; }
    // Without a device: one fixed step's share of the mix, rendered and dropped.
    void stepSilently();

private:
    static void pull(void* self, std::uint8_t* stream, int bytes);

    engine::Mixer* mixer_;
    Reporter report_;
    std::uint32_t device_ = 0;
    bool tried_ = false;
    std::vector<float> scratch_;
};

}  // namespace player
