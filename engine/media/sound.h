// A sound source on an object. play() restarts the clip from its start.
// Each play and stop goes to the audio backend as a SoundCommand, and to the
// trace (while one is kept) as a "sound" event: {name, action: play, clip,
// loop} or {name, action: stop}. A playOnCreate source plays as its object is
// created (for a scene file, while the scene is built, so just before the
// "scene" event).
//
// Every clip belongs to one category (the folder of its recipe); a category
// switched off plays on silently wherever the game is heard, from the next
// frame, and sounds again where it is when switched back on.
//
//   obj.sound()->play();                       // SoundCommand{Play, name, def}
//   engine.sounds().listen([](const SoundCommand& c) { ... });
//   engine.sounds().setOn(SoundCategory::Music, false);   // the music plays silent
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SoundCategory { Music, Voice, Effects, Interface };
inline constexpr std::size_t kSoundCategories = 4;
inline constexpr std::array<SoundCategory, kSoundCategories> kEverySoundCategory = {
    SoundCategory::Music, SoundCategory::Voice, SoundCategory::Effects, SoundCategory::Interface};
// "music", "voice", "effects", "interface": the recipe folders and the catalogue's words.
std::string_view categoryName(SoundCategory category);
std::optional<SoundCategory> categoryNamed(std::string_view name);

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
    std::string name;          // the source's object
    SoundDef def;              // its clip and how it plays
    std::uint64_t source = 0;  // the source's serial()
};

class SoundCommands {
public:
    using Listener = std::function<void(const SoundCommand&)>;
    void listen(Listener l) { listeners_.push_back(std::move(l)); }
    void send(const SoundCommand& command) {
        for (const Listener& l : listeners_) l(command);
    }
    // A category switched off is silent wherever it plays; every category starts on.
    void setOn(SoundCategory category, bool on) { on_[std::size_t(category)] = on; }
    bool on(SoundCategory category) const { return on_[std::size_t(category)]; }

private:
    std::vector<Listener> listeners_;
    std::array<bool, kSoundCategories> on_ = {true, true, true, true};
};

class SoundSource {
public:
    SoundSource(Object& owner, SoundDef def);

    const SoundDef& def() const { return def_; }
    // Unique to this source in the process: the audio backend tells sources
    // apart by it, even one of a new scene made where an old one was.
    std::uint64_t serial() const { return serial_; }
    bool playing() const { return playing_; }
    void play();
    void stop();
    // Set by the audio backend when a non-looping clip has run out.
    void finished() { playing_ = false; }

private:
    Object* owner_;
    SoundDef def_;
    std::uint64_t serial_;
    bool playing_ = false;
};

}  // namespace engine
