#include "engine/core/engine.h"

#include <iostream>

#include "engine/core/component.h"

namespace engine {

namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Message: return "message";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "message";
}

}  // namespace

Engine::Engine(EngineConfig config, Platform& platform)
    : config_(std::move(config)), platform_(&platform), random_(config_.seed) {
    events_.setClock([this] { return time_; });
    store_ = std::make_unique<Store>(config_.storeFile, &events_);
    tweens_ = std::make_unique<Tweens>(*this);
    scheduler_ = std::make_unique<Scheduler>(*this);
    physics_ = std::make_unique<Physics>(*this);
    if (config_.assetsDir.empty()) return;
    // Each part of the assets is checked on its own so one bad file does not hide the others.
    guard("settings", [this] { settings_ = Settings::load(config_.assetsDir / "config" / "settings.json"); });
    guard("catalogue", [this] { catalogue_ = Catalogue::load(config_.assetsDir); });
    guard("scene list", [this] { sceneList_ = loadSceneList(config_.assetsDir); });
}

Engine::~Engine() {
    scheduler_->clear();
    tweens_->clear();
    physics_->clear();
    scene_.reset();
}

bool Engine::sceneBuilt(int index) const {
    for (const SceneListEntry& e : sceneList_)
        if (e.index == index) return !e.file.empty();
    return false;
}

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
    bool built = guard("scene " + std::to_string(index), [&] {
        std::filesystem::path file = config_.assetsDir / "scenes" / entry->file;
        std::string text = readSceneFile(file);
        next = std::make_unique<Scene>(*this, index, std::string());
        buildScene(*this, *next, text, file.string());
    });
    if (!built) return;
    replaceScene(std::move(next));
}

void Engine::replaceScene(std::unique_ptr<Scene> next) {
    scheduler_->clear();
    tweens_->clear();
    physics_->clear();
    if (scene_) {
        // A finger held on an old object lets go of it; kept objects are handed over fresh.
        for (Object* o : scene_->objects()) input_.forget(*o);
        next->adopt(scene_->releaseKept());
        scene_.reset();
    }
    scene_ = std::move(next);
    events_.emit("scene", {{"index", scene_->index()}, {"script", scene_->scriptName()}});
    for (auto& hook : sceneHooks_) hook(*scene_);
    scene_->setLive();
    for (Object* o : scene_->objects()) {
        for (Component* c : o->components()) {
            if (c->awoken_ || c->removed_) continue;
            c->awoken_ = true;
            guard(std::string(c->typeName()) + ".awake", [c] { c->awake(); });
        }
    }
}

void Engine::step(float dt) {
    if (paused_) return;
    dt_ = dt;
    time_ += dt;
    ++frame_;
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
    if (pendingLoad_) {
        int index = *pendingLoad_;
        pendingLoad_.reset();
        loadNow(index);
    }
}

void Engine::runStarts() {
    // A start may add components; those start in the same pass, before the frame.
    for (bool again = true; again;) {
        again = false;
        for (Object* o : scene_->objects()) {
            if (!o->activeInHierarchy()) continue;
            for (Component* c : o->components()) {
                if (c->started_ || c->removed_ || !c->awoken_) continue;
                c->started_ = true;
                again = true;
                guard(std::string(c->typeName()) + ".start", [c] { c->start(); });
            }
        }
    }
}

void Engine::runUpdates() {
    for (Object* o : scene_->objects()) {
        if (!o->activeInHierarchy()) continue;
        for (Component* c : o->components()) {
            if (!c->started_ || c->removed_ || !o->activeInHierarchy()) continue;
            guard(std::string(c->typeName()) + ".update", [c] { c->update(); });
        }
    }
}

void Engine::advanceMedia(float dt) {
    for (Object* o : scene_->objects()) {
        if (!o->activeInHierarchy()) continue;
        if (Animator* a = o->animator()) a->advance(dt);
        if (Particles* p = o->particles()) p->simulate(dt);
    }
}

void Engine::openUrl(const std::string& address) {
    events_.emit("url", {{"address", address}});
    platform_->openUrl(address);
}

void Engine::log(LogLevel level, const std::string& message) {
    events_.emit("log", {{"level", levelName(level)}, {"message", message}});
    std::cerr << "[log] " << levelName(level) << ": " << message << '\n';
}

void Engine::reportError(const std::string& message) {
    events_.emit("error", {{"message", message}});
    std::cerr << "[engine] error: " << message << '\n';
}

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
