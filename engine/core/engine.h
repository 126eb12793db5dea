// The engine: the loaded scene, the simulated clock, and the services every
// script reaches through its component.
//
//   engine::Engine engine(config, platform);
//   registerGameComponents(engine.components());
//   engine.requestLoad(0);
//   while (running) engine.step(1.0f / 60);
//
// One frame, in order (docs/engine.md): pending starts, input routing (press,
// drag, release, taps), updates, delayed calls and sequences that are due,
// tweens, physics, animators and particles, end-of-frame removals and the
// sweep of destroyed objects, then a pending scene load (the old scene's
// objects, tweens, sequences and delayed calls end; objects kept across loads
// move into the new scene; the new scene's components are created and
// awoken, and start before the next frame).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/catalogue.h"
#include "engine/data/component_registry.h"
#include "engine/data/scene_loader.h"
#include "engine/data/scene_strings.h"
#include "engine/input/camera.h"
#include "engine/input/input.h"
#include "engine/media/guide.h"
#include "engine/media/overlay.h"
#include "engine/media/sound.h"
#include "engine/physics/physics.h"
#include "engine/script/scheduler.h"
#include "engine/services/platform.h"
#include "engine/services/settings.h"
#include "engine/services/store.h"
#include "engine/tween/tween.h"

namespace engine {

struct EngineConfig {
    std::filesystem::path assetsDir{};   // holds scenes/, art/catalogue.json, audio/sounds.json, config/settings.json
    std::filesystem::path storeFile{};   // empty: memory only
    std::uint32_t seed = 20261222u;
    std::vector<SettingKey> settingKeys{};  // the game's keys of config/settings.json
    std::vector<Settings::Override> settingOverrides{};  // values for this run instead of the file's (--set)
    // Keep every event for events().recorded() (tests); a run that only
    // listens stays the same size however long it lasts.
    bool keepEvents = false;
    // Hears every event from the engine's own start-up on (the QA trace).
    Events::Listener onEvent{};
};

enum class LogLevel { Message, Warning, Error };

class Engine {
public:
    Engine(EngineConfig config, Platform& platform);
    ~Engine();

    // --- scenes ---
    // Replaces the loaded scene at the end of the frame. An index that is
    // not in the list (or not built yet) or a scene file that fails to load
    // is reported as an "error" event and the current scene stays.
    void requestLoad(int index);
    // Where a scene's files may still be arriving (the browser fetches each
    // scene's art while earlier ones play), a requested load waits, frame by
    // frame, until the gate lets that index through. No gate: loads go on.
    void setLoadGate(std::function<bool(int index)> ready) { loadGate_ = std::move(ready); }
    // Reads and parses scene `index`'s file now, for its load to come (a host
    // with time between frames asks it for the scene play goes to next). The
    // last one asked for is kept, until the next load.
    void parseAhead(int index);
    bool hasScene() const { return scene_ != nullptr; }
    // The scene that replaces the loaded one at the end of this frame, if one was asked for.
    std::optional<int> pendingLoad() const { return pendingLoad_; }
    Scene& scene() { return *scene_; }
    const std::vector<SceneListEntry>& sceneList() const { return sceneList_; }
    // What the scene files hold, scanned once for whoever reads ahead; the
    // pointer may outlive the engine on a worker's plan.
    const std::shared_ptr<SceneStrings>& sceneStrings() const { return sceneStrings_; }

    // Starts a scene with no file (tests and fixtures build its objects by hand).
    Scene& startEmptyScene(int index, std::string script);

    // --- clock ---
    // One frame. While a full-screen card is up (an advert, Overlays) the
    // game stands still, as a phone pauses a game under an advert: its clock,
    // updates, sequences, delayed calls, tweens, physics and media wait, and
    // only presses on the card are taken.
    void step(float dt = 1.0f / 60);
    // The game's clock: simulated seconds since launch, standing still under a card.
    double time() const { return time_; }
    // Simulated seconds the run has lasted, cards included (what the cards
    // themselves count in: their close button's wait, an advert's length).
    double runTime() const { return runTime_; }
    float deltaTime() const { return dt_; }
    // Frames stepped, and how many of them the game stood still under a card.
    std::uint64_t frame() const { return frame_; }
    std::uint64_t pausedFrames() const { return pausedFrames_; }
    std::uint64_t gameFrames() const { return frame_ - pausedFrames_; }
    // A paused engine's step() does nothing (window lost focus).
    void setPaused(bool on) { paused_ = on; }
    bool paused() const { return paused_; }

    // --- services ---
    Events& events() { return events_; }
    // Plays and stops of sound sources, for the audio backend.
    SoundCommands& sounds() { return sounds_; }
    Input& input() { return input_; }
    Camera& camera() { return camera_; }
    Tweens& tweens() { return *tweens_; }
    Scheduler& scheduler() { return *scheduler_; }
    Physics& physics() { return *physics_; }
    Store& store() { return *store_; }
    const Settings& settings() const { return settings_; }
    Platform& platform() { return *platform_; }
    Random& random() { return random_; }
    Overlays& overlays() { return overlays_; }
    // The idle hint's hand, drawn over the scene; cleared with every scene load.
    Guide& guide() { return guide_; }
    const Catalogue& catalogue() const { return catalogue_; }
    ComponentRegistry& components() { return registry_; }
    const EngineConfig& config() const { return config_; }

    void openUrl(const std::string& address);            // "url" event, then the platform
    void log(LogLevel level, const std::string& message); // "log" event and stderr
    void reportError(const std::string& message);         // "error" event and stderr
    // Runs fn; a MissingObject (or any other fault) becomes one "error" event
    // naming `what` (the operation, "SelectFruits.apple1") and returns false.
    bool guard(std::string_view what, const std::function<void()>& fn);

    // Called right after every scene load, before the new scene's components awake.
    void onSceneLoaded(std::function<void(Scene&)> hook) { sceneHooks_.push_back(std::move(hook)); }

private:
    friend class Object;
    // Runs one hook of a component; a fault becomes an "error" event "Type.hook: ...".
    void runHook(Component& c, const char* hook, void (Component::*fn)());
    void loadNow(int index);
    void replaceScene(std::unique_ptr<Scene> next);
    void runStarts();
    void runUpdates();
    void advanceMedia(float dt);

    EngineConfig config_;
    Platform* platform_;
    Events events_;
    SoundCommands sounds_;
    Settings settings_;
    Catalogue catalogue_;
    ComponentRegistry registry_;
    std::vector<SceneListEntry> sceneList_;
    std::shared_ptr<SceneStrings> sceneStrings_ = std::make_shared<SceneStrings>();
    Random random_;
    Overlays overlays_;
    Guide guide_;
    Input input_;
    Camera camera_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Scene> scene_;
    std::optional<int> pendingLoad_;
    std::shared_ptr<const ParsedScene> parsedAhead_;
    std::function<bool(int)> loadGate_;
    std::vector<std::function<void(Scene&)>> sceneHooks_;
    double time_ = 0;
    double runTime_ = 0;
    float dt_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t pausedFrames_ = 0;
    bool paused_ = false;
    bool startsPending_ = true;  // a component may be waiting for its start
};

}  // namespace engine
