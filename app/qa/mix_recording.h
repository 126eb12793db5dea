// --mix and --stems: the game's sound of a QA run, mixed by the same mixer,
// clips and rules as the window's (engine/audio), one fixed frame of
// simulated time after another, as fast as the machine goes. --mix writes the
// mix (mono, 16-bit, 44.1 kHz WAV); --stems writes one channel per category
// (music, voice, effects, interface), each as it reaches the limiter. The
// files follow the game's clock: while a full-screen advert stands the game
// still its sound is paused (as in the window, a tap's click rings out) and
// those frames are not written.
//
//   auto mix = MixRecording::open(engine, options, error);   // null: a file cannot be created
//   loop { engine.step(); mix->afterStep(); }
//   mix->close();  if (mix->failure()) ...
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/qa/wav_writer.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_player.h"

namespace engine {
class Engine;
}

namespace app {

class MixRecording {
public:
    static std::unique_ptr<MixRecording> open(engine::Engine& engine, const Options& options, std::string& error);
    // The frame's share of the mix, after the engine's step.
    void afterStep();
    void close();
    // "the mix file \"a.wav\" could not be written in full (No space left on device)"
    std::optional<std::string> failure() const;

private:
    explicit MixRecording(engine::Engine& engine);
    // Renders one frame's share of the mix into the files.
    void write();

    engine::Engine* engine_;
    std::uint64_t pausedFrames_ = 0;
    engine::Mixer mixer_;
    engine::SoundPlayer player_;
    std::unique_ptr<WavWriter> mix_, stems_;
    std::vector<float> out_, interleaved_;
    std::array<std::vector<float>, engine::kSoundCategories> stem_;
};

}  // namespace app
