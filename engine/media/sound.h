// A sound source on an object. play() restarts the clip from its start.
// "sound" events: {name, action: play, clip, loop} and {name, action: stop}.
// A playOnCreate source plays as its object is created (for a scene file,
// while the scene is built, so just before the "scene" event).
//
//   obj.sound()->play();   // "sound" event {name, action: play}
#pragma once

#include <string>

namespace engine {

class Object;

struct SoundDef {
    std::string clip;
    bool loop = false;
    bool playOnCreate = false;
    float volume = 1;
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
