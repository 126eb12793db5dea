/*
 * Drives the run: step() advances the clocks, then takes the scene through starts, input, updates,
 * timed work, physics and the sweep, and performs a due load last. Loaded and hand-started scenes
 * both go through replaceScene(), which ends the old scene's work before it awakes the new
 * components. The flags on each component keep its awake and start from running twice. Exceptions
 * from component hooks and scene building become "error" events, so the frame carries on.
 */
#include "engine/core/engine.h"

#include <iostream>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Message: return "message";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enumerators, which then logs as a plain message.
    return "message";
}

}  // namespace

// The seed is read from config_, because the parameter has already been moved from; config_ must
// stay declared before random_.
Engine::Engine(EngineConfig config, Platform& platform)
    : config_(std::move(config)), platform_(&platform), random_(config_.seed) {
    // Clock, recording and listener are set before the services are built, so events raised while
    // those start up are timed and heard.
    events_.setClock([this] { return time_; });
    events_.setRecording(config_.keepEvents);
    if (config_.onEvent) events_.listen(std::move(config_.onEvent));
    store_ = std::make_unique<Store>(config_.storeFile, &events_);
    tweens_ = std::make_unique<Tweens>(*this);
    scheduler_ = std::make_unique<Scheduler>(*this);
    physics_ = std::make_unique<Physics>(*this);
    // Without an assets directory the scene list stays empty, so a requested load reports an
    // error; startEmptyScene() still works.
    if (config_.assetsDir.empty()) return;
    // Each part of the assets is checked on its own so one bad file does not hide the others.
    guard("settings", [this] {
        settings_ = Settings::load(config_.assetsDir / "config" / "settings.json", config_.settingKeys,
                                   config_.settingOverrides);
    });
    guard("catalogue", [this] { catalogue_ = Catalogue::load(config_.assetsDir); });
    guard("scene list", [this] { sceneList_ = loadSceneList(config_.assetsDir); });
}

// Timed work and physics are cleared while the scene's objects still exist, and the scene goes
// while the services are still there for its destructors.
Engine::~Engine() {
    scheduler_->clear();
    tweens_->clear();
    physics_->clear();
    scene_.reset();
}

// Only the latest request counts: asking for 3 and then 5 before the load runs loads just 5.
void Engine::requestLoad(int index) { pendingLoad_ = index; }

Scene& Engine::startEmptyScene(int index, std::string script) {
    pendingLoad_.reset();
    replaceScene(std::make_unique<Scene>(*this, index, std::move(script)));
    return *scene_;
}

void Engine::loadNow(int index) {
    const SceneListEntry* entry = nullptr;
    for (const SceneListEntry& e : sceneList_)
        if (e.index == index) entry = &e;
    if (!entry || entry->file.empty()) {
        reportError("scene " + std::to_string(index) + " is not built");
        return;
    }
    std::unique_ptr<Scene> next;
    // Taken whether or not it matches, so a parse made ahead serves one load at most; if it came
    // from another file, the scene is read afresh.
    std::shared_ptr<const ParsedScene> parsed = std::move(parsedAhead_);
    // The new scene is built in a local, so a fault halfway discards it and leaves scene_
    // untouched.
    bool built = guard("scene " + std::to_string(index), [&] {
        std::filesystem::path file = config_.assetsDir / "scenes" / entry->file;
        next = std::make_unique<Scene>(*this, index, std::string());
        if (parsed && parsedFrom(*parsed, file)) buildScene(*this, *next, *parsed, file.string());
        else buildScene(*this, *next, readSceneFile(file), file.string());
    });
    if (!built) return;
    replaceScene(std::move(next));
}

void Engine::parseAhead(int index) {
    parsedAhead_.reset();
    for (const SceneListEntry& e : sceneList_)
        if (e.index == index && !e.file.empty()) parsedAhead_ = parseScene(config_.assetsDir / "scenes" / e.file);
}

void Engine::replaceScene(std::unique_ptr<Scene> next) {
    scheduler_->clear();
    tweens_->clear();
    physics_->clear();
    guide_.hide();
    if (scene_) {
        // A finger held on an old object lets go of it; kept objects are handed over fresh.
        input_.letGo();
        // Kept objects must move across before the old scene is destroyed, or they would be
        // deleted with it.
        next->adopt(scene_->releaseKept());
        scene_.reset();
    }
    scene_ = std::move(next);
    events_.emit("scene", [&] { return EventFields{{"index", scene_->index()}, {"script", scene_->scriptName()}}; });
    for (auto& hook : sceneHooks_) hook(*scene_);
    scene_->setLive();
    startsPending_ = true;
    for (Object* o : scene_->objects()) {
        for (Component* c : o->components()) {
            // Components of kept objects are already awoken and are skipped. The flag is set
            // before the hook, so an awake that throws is not tried again. Inactive objects are
            // awoken too.
            if (c->awoken_ || c->removed_) continue;
            c->awoken_ = true;
            runHook(*c, "awake", &Component::awake);
        }
    }
}

// Ten steps of 0.5 with a card up for four of them give a runTime_ of 5, a time_ of 3, and 10
// frames of which 4 are paused.
void Engine::step(float dt) {
    if (paused_) return;
    dt_ = dt;
    runTime_ += dt;
    ++frame_;
    // Due cards close before the blocking test, so the game resumes in the same frame the last one
    // goes.
    overlays_.closeDue(runTime_);
    if (overlays_.blocking()) {
        ++pausedFrames_;
        // Only the card takes presses. A finger that held an object before
        // the card came up keeps its moves and its lift for when it goes.
        if (scene_ && !input_.held()) input_.route(*scene_, camera_);
        return;
    }
    time_ += dt;
    if (scene_) {
        runStarts();
        input_.route(*scene_, camera_);
        runUpdates();
        scheduler_->update();
        tweens_->update(dt);
        physics_->step(dt);
        advanceMedia(dt);
        scene_->sweep();
    }
    // A closed gate leaves the request in place, to be asked again next frame. A blocking card
    // returns earlier, so loads wait for it as well.
    if (pendingLoad_ && (!loadGate_ || loadGate_(*pendingLoad_))) {
        int index = *pendingLoad_;
        // Cleared before loading, so a request made by an awake of the new scene survives for a
        // later frame.
        pendingLoad_.reset();
        loadNow(index);
    }
}

// The loops below walk the scene's own lists by index: hooks may add objects
// and components (appended, never moved), and nothing is deleted before the
// end-of-frame sweep.

void Engine::runStarts() {
    if (!startsPending_) return;
    // Lowered before the hooks run, so one that raises it again gets another pass next frame.
    // Components of inactive objects are left unstarted, and need the flag raised again later.
    startsPending_ = false;
    // A start may add components; those start in the same pass, before the frame.
    for (bool again = true; again;) {
        // Passes repeat until one starts nothing. If a start on object 5 gives object 2 a new
        // component, this pass is already beyond it and the next one finds it.
        again = false;
        for (std::size_t i = 0; i < scene_->objects_.size(); ++i) {
            Object* o = scene_->objects_[i].get();
            if (!o->activeInHierarchy()) continue;
            for (std::size_t j = 0; j < o->components_.size(); ++j) {
                Component* c = o->components_[j].get();
                if (c->started_ || c->removed_ || !c->awoken_) continue;
                c->started_ = true;
                again = true;
                runHook(*c, "start", &Component::start);
            }
        }
    }
}

void Engine::runUpdates() {
    // Objects and components added during the updates wait for the next frame.
    for (std::size_t i = 0, n = scene_->objects_.size(); i < n; ++i) {
        Object* o = scene_->objects_[i].get();
        for (std::size_t j = 0, m = o->components_.size(); j < m; ++j) {
            Component* c = o->components_[j].get();
            // started_ is set before the start hook runs, so a component whose start threw is
            // still updated.
            if (!c->started_ || c->removed_) continue;
            if (!o->activeInHierarchy()) break;  // also when an update just deactivated it
            runHook(*c, "update", &Component::update);
        }
    }
}

void Engine::advanceMedia(float dt) {
    // This walks the list directly, not by index, so nothing may add objects while media advance.
    for (auto& object : scene_->objects_) {
        Object* o = object.get();
        if (!o->animator_ && !o->particles_) continue;
        if (!o->activeInHierarchy()) continue;
        if (Animator* a = o->animator()) a->advance(dt);
        if (Particles* p = o->particles()) p->simulate(dt);
    }
}

// Catching around each single hook means a fault costs only that call; the other components still
// get theirs. The call through the member pointer is virtual and reaches the derived override.
void Engine::runHook(Component& c, const char* hook, void (Component::*fn)()) {
    try {
        (c.*fn)();
    } catch (const std::exception& e) {
        reportError(std::string(c.typeName()) + "." + hook + ": " + e.what());
    } catch (...) {
        reportError(std::string(c.typeName()) + "." + hook + ": unknown fault");
    }
}

void Engine::openUrl(const std::string& address) {
    events_.emit("url", [&] { return EventFields{{"address", address}}; });
    platform_->openUrl(address);
}

void Engine::log(LogLevel level, const std::string& message) {
    events_.emit("log", [&] { return EventFields{{"level", levelName(level)}, {"message", message}}; });
    std::cerr << "[log] " << levelName(level) << ": " << message << '\n';
}

void Engine::reportError(const std::string& message) {
    events_.emit("error", [&] { return EventFields{{"message", message}}; });
    std::cerr << "[engine] error: " << message << '\n';
}

// Work fn did before throwing is not undone, so callers keep partial results apart until this
// returns true.
bool Engine::guard(std::string_view what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        reportError(std::string(what) + ": " + e.what());
    } catch (...) {
        reportError(std::string(what) + ": unknown fault");
    }
    return false;
}

}  // namespace engine
