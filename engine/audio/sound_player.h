// The scene's sound sources heard through the mixer. Once a frame, after the
// engine's step, update():
//   - a "play" of a source restarts it from the start (a looping source that
//     plays on creation, the music, is never restarted while it plays: a
//     copy of it brought by a later scene must not cut it); a restart of a
//     clip still sounding crossfades into its new start;
//   - a "stop" (or a source no longer playing) stops its clip;
//   - a source that plays with no clip yet (play on creation) starts;
//   - a non-looping clip that ran out tells its source it finished;
//   - a source that went away with its scene stops, but for a short
//     interface sound, which rings out: the click of the tap that changed
//     the scene is heard whole, even when its play and the scene change
//     came in one frame; one kept across loads (the music) goes on;
//   - the categories switched off with engine.sounds().setOn() play silent.
// Each clip is decoded on its first play (or comes from a ClipSource); one
// that cannot be read is reported once and is silence. With a ClipDecoder
// (the browser's own) the clips of the scenes kept are decoded ahead, away
// from the frame, and a scene may wait for its own (ready()).
//
//   engine::Mixer mixer;
//   engine::SoundPlayer sound(engine, mixer, report);
//   loop { engine.step(); sound.update(); }      // the device pulls mixer.render()
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/data/read_ahead.h"

namespace engine {

class Engine;
class SoundSource;
struct SoundInfo;

// Decodes clips away from the game's own thread, for a platform that gives
// the game none to spare (the browser's own audio decoding, backends/web).
class ClipDecoder {
public:
    struct Done {
        int ticket = 0;
        std::size_t samples = 0;  // mono, at kMixRate
        std::string error;        // why it could not; empty when it was decoded
        bool missing = false;     // there is no such file (yet)
    };
    virtual ~ClipDecoder() = default;
    virtual void start(int ticket, const std::filesystem::path& file) = 0;
    // The decodes finished since the last call, in any order.
    virtual std::vector<Done> finished() = 0;
    // The samples of a finished decode; the decode is let go.
    virtual std::vector<float> take(int ticket) = 0;
    // Lets go of a decode, finished or not.
    virtual void release(int ticket) = 0;
};

class SoundPlayer {
public:
    using Reporter = std::function<void(const std::string&)>;
    SoundPlayer(Engine& engine, Mixer& mixer, Reporter report, ClipDecoder* decoder = nullptr);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void update();
    // With a decoder: takes in a decoded clip and starts decoding those of
    // the scenes ahead (files not there yet are left for later). Once a
    // frame before the engine's steps, sound device or not. update() only
    // takes in what is decoded: the frame that loads a scene, which has the
    // most to do, starts nothing for the scene after it.
    void readAhead();
    // With a decoder, whether scene `index`'s clips are decoded (or found
    // broken), starting what is missing; asked once the scene's files are
    // all there. Without one, always.
    bool ready(int index);
    // Works out again what to decode ahead: files found missing may have arrived.
    void replan() { preparedFor_.reset(); }
    // With a decoder, catalogue sounds decoded ahead whatever the scene, as
    // the interface's are: they come over any scene unannounced.
    void keepAlways(std::vector<std::string> names) { keptAlways_ = std::move(names); }
    void setPaused(bool on);
    // Where clips come from instead of decodeClip on first play (a window's
    // are decoded ahead, off the frame). It throws SoundClipError as decodeClip does.
    using ClipSource = std::function<std::shared_ptr<const SoundClip>(const std::filesystem::path& file)>;
    void setClipSource(ClipSource source) { source_ = std::move(source); }
    bool paused() const { return paused_; }
    // Clips held by sources now (tests, the benchmark).
    std::size_t channels() const { return bound_.size(); }

private:
    void takeDecoded();
    struct Request {
        std::uint64_t source;  // its serial()
        bool play;
        SoundDef def;
    };
    // Shared with the engine's listener, which may outlive this object.
    struct Queue {
        bool alive = true;
        std::vector<Request> requests;
    };
    struct Binding {
        Mixer::Handle handle;
        bool loop;
        SoundCategory category;
    };
    // The clip a catalogue name stands for, decoded on first use.
    std::shared_ptr<const SoundClip> clip(const SoundInfo& info);
    // The clip files scene `index` names, worked out once.
    const std::vector<std::string>& filesOf(int index);
    // Starts decoding `file` through the decoder; `required`: a missing file
    // is decoded at its first play (which reports it), not forgotten.
    void decode(const std::string& file, bool required);
    Mixer::Play how(const SoundInfo& info, float volume, bool loop) const;
    void start(SoundSource& source, Mixer::Handle replacing);
    // A short interface sound, heard to its end whatever becomes of its source.
    bool ringsOut(const SoundDef& def) const;

    Engine* engine_;
    Mixer* mixer_;
    Reporter report_;
    std::filesystem::path audioDir_;
    ClipSource source_;
    bool paused_ = false;
    std::shared_ptr<Queue> queue_;
    std::unordered_map<std::uint64_t, Binding> bound_;  // by source serial
    std::unordered_map<std::string, std::shared_ptr<const SoundClip>> clips_;  // by file; null: it could not be read
    ClipDecoder* decoder_;
    int nextTicket_ = 1;
    std::unordered_map<std::string, int> decoding_;  // file -> ticket
    std::unordered_set<std::string> required_;       // of those being decoded
    std::unordered_set<std::string> decodeHere_;     // files the decoder could not: decoded at first play
    std::unordered_map<int, std::vector<std::string>> filesOf_;
    std::optional<Preparing> preparedFor_;
    std::vector<std::string> keptAlways_;  // catalogue names
};

}  // namespace engine
