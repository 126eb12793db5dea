// Sound: the engine's sound sources and their sound commands turned into
// mixer channels. Once a frame, after the engine's step, update():
//   - a "play" of a source restarts it from the start (a looping source that
//     plays on creation, the music, is never restarted while it plays: a
//     copy of it brought by a later scene must not cut it);
//   - a "stop" (or a source no longer playing) halts its channel;
//   - a source that plays with no channel yet (play on creation) starts;
//   - a non-looping channel that ran out tells its source it finished;
//   - a source that went away with its scene stops; one kept across loads
//     (the music) goes on untouched.
// A "play" naming no sound source but a clip of the catalogue plays it once.
//
//   SdlMixer mixer(assets / "audio", engine.catalogue(), report);   // silent without a device
//   Audio audio(engine, mixer);
//   loop { engine.step(); audio.update(); }
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace player {
struct MixerLibrary;
}

namespace engine {
class Catalogue;
class Engine;
class SoundSource;
}  // namespace engine

namespace player {

class Mixer {
public:
    virtual ~Mixer() = default;
    // A handle for the started clip, or -1 when it cannot sound (no device,
    // no such file): the caller treats that as silence, not as an error.
    virtual int play(const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(int handle) = 0;
    virtual bool playing(int handle) const = 0;
    virtual void pause(bool on) = 0;
};

// SDL2_mixer. The device is opened by openDevice(), which the window calls
// once its first frame is shown, and the mixer library is loaded then.
// Opening may fail (a machine with no sound card, or without the library):
// that is reported once and every play is silent.
class SdlMixer : public Mixer {
public:
    using Reporter = std::function<void(const std::string&)>;
    SdlMixer(std::filesystem::path audioDir, const engine::Catalogue& catalogue, Reporter report);
    ~SdlMixer() override;
    void openDevice();
    bool open() const { return open_; }
    bool tried() const { return tried_; }

    int play(const std::string& clip, bool loop, float volume) override;
    void stop(int handle) override;
    bool playing(int handle) const override;
    void pause(bool on) override;

private:
    Mix_Chunk* chunk(const std::string& clip);

    std::filesystem::path audioDir_;
    const engine::Catalogue* catalogue_;
    Reporter report_;
    const MixerLibrary* mix_ = nullptr;  // set while the device is open
    bool open_ = false;
    bool tried_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<std::uint32_t> generation_;  // per channel, so a reused channel is not mistaken for an old sound
};

class Audio {
public:
    Audio(engine::Engine& engine, Mixer& mixer);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    void update();
    void setPaused(bool on);
    bool paused() const { return paused_; }
    // Channels held by sources now (tests, the benchmark).
    std::size_t channels() const { return bound_.size(); }

private:
    struct Request {
        std::string name;
        bool play;
    };
    // Shared with the engine's event listener, which may outlive this object.
    struct Queue {
        bool alive = true;
        std::vector<Request> requests;
    };
    struct Binding {
        int handle;
        bool loop;
    };
    void start(engine::SoundSource& source);

    engine::Engine* engine_;
    Mixer* mixer_;
    bool paused_ = false;
    std::shared_ptr<Queue> queue_;
    std::unordered_map<engine::SoundSource*, Binding> bound_;
};

}  // namespace player
