// A sound source on an object. play() restarts the clip from its start.
// Each play and stop goes to the audio backend as a SoundCommand, and to the
// trace (while one is kept) as a "sound" event: {name, action: play, clip,
// loop} or {name, action: stop}. A playOnCreate source plays as its object is
// created (for a scene file, while the scene is built, so just before the
// "scene" event).
//
//   obj.sound()->play();                       // SoundCommand{Play, name, def}
//   engine.sounds().listen([](const SoundCommand& c) { ... });
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Object;

struct SoundDef {
    std::string clip;
    bool loop = false;
    bool playOnCreate = false;
    float volume = 1;
};

// What the audio backend is told, as it happens.
struct SoundCommand {
    enum class Action { Play, Stop };
    Action action;
    std::string name;  // the source's object
    SoundDef def;      // its clip and how it plays
};

class SoundCommands {
public:
    using Listener = std::function<void(const SoundCommand&)>;
    void listen(Listener l) { listeners_.push_back(std::move(l)); }
    void send(const SoundCommand& command) {
        for (const Listener& l : listeners_) l(command);
    }

private:
    std::vector<Listener> listeners_;
};

class SoundSource {
public:
    SoundSource(Object& owner, SoundDef def);

    const SoundDef& def() const { return def_; }
    bool playing() const { return playing_; }
    void play();
    void stop();
    // Set by the audio backend when a non-looping clip has run out.
    void finished() { playing_ = false; }

private:
    Object* owner_;
    SoundDef def_;
    bool playing_ = false;
};

}  // namespace engine
