/*
 * Drives an engine frame by frame for tests and answers questions about the events it recorded.
 * Named gestures and keys are queued on the gesture player, then stepped until it is idle, while
 * raw pointer calls wait for the caller to step. Every frame passes through step(), which feeds
 * pending input in before the engine advances. The queries filter the engine's growing event list
 * from a given index.
 */
#include "backends/headless/harness.h"

#include <cmath>

namespace headless {

Harness::Harness(HarnessConfig config) {
    engine::EngineConfig ec{config.assetsDir, config.storeFile, config.seed, config.settingKeys};
    ec.settingOverrides = config.settingOverrides;
    // Tests read back what happened.
    ec.keepEvents = true;
    // The engine works on platform_, which is declared before it and so is destroyed after it.
    engine_ = std::make_unique<engine::Engine>(ec, platform_);
    platform_.setApplicationId(engine_->settings().applicationId());
    if (config.registerComponents) config.registerComponents(engine_->components());
    gestures_ = std::make_unique<Gestures>(*engine_);
}

Harness::~Harness() = default;

// One frame is enough for the load; hasScene() is tested first, so scene() is not asked for when
// nothing loaded.
bool Harness::loadScene(int index) {
    engine_->requestLoad(index);
    step();
    return engine_->hasScene() && scene().index() == index;
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        gestures_->beforeFrame();
        engine_->step(kFrame);
    }
}

// Rounds to the nearest frame: 2.5 s gives 150 frames, 0.005 s (0.3 of a frame) gives none.
void Harness::stepSeconds(double seconds) { step(static_cast<int>(std::lround(seconds * 60))); }

// The condition is tested before each frame and once after the last: 0.25 s allows 15 frames and
// up to 16 tests, and 0 s still tests once.
bool Harness::stepUntil(const std::function<bool()>& done, double seconds) {
    long frames = std::lround(seconds * 60);
    for (long i = 0; i < frames; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

void Harness::press(engine::Vec2 world) { gestures_->press(world); }
void Harness::move(engine::Vec2 world) { gestures_->move(world); }
void Harness::release() { gestures_->release(); }

// Queues the gesture and runs it to its end; the press lands on its first frame.
bool Harness::run(std::string_view name, const std::function<std::string()>& queue) {
    engine::Object* o = tryObject(name);
    // Judged before any frame runs, because the gesture itself may move or remove the object; `o`
    // is not used after this.
    bool reached = o && reaches(scene(), *o, pressPoint(scene(), *o));
    // A non-empty answer means the gesture was refused, so no frame is run.
    if (!queue().empty()) return false;
    while (gestures_->busy()) step();
    return reached;
}

bool Harness::tap(std::string_view name) {
    return run(name, [&] { return gestures_->tap(name); });
}

void Harness::key(engine::Key key) {
    gestures_->key(key);
    while (gestures_->busy()) step();
}

bool Harness::drag(std::string_view name, engine::Vec2 to, double seconds) {
    return run(name, [&] { return gestures_->drag(name, to, seconds); });
}

bool Harness::drag(std::string_view name, std::string_view target, double seconds) {
    return run(name, [&] { return gestures_->drag(name, target, seconds); });
}

std::vector<engine::Event> Harness::eventsOfType(std::string_view type, std::size_t since) const {
    // An empty match object excludes nothing, so the type alone decides.
    return find(type, nlohmann::ordered_json::object(), since);
}

std::vector<engine::Event> Harness::find(std::string_view type, const nlohmann::ordered_json& match, std::size_t since) const {
    std::vector<engine::Event> out;
    const auto& all = events();
    // A mark is the list's size when taken: after 12 events it is 12, the index of the next one
    // recorded.
    for (std::size_t i = since; i < all.size(); ++i) {
        const engine::Event& e = all[i];
        if (e.type != type) continue;
        bool ok = true;
        // Fields that `match` does not name are ignored. The contains() test must come first, as
        // reading a missing key of a const JSON object is undefined.
        for (auto& [key, value] : match.items())
            if (!e.fields.contains(key) || e.fields[key] != value) ok = false;
        if (ok) out.push_back(e);
    }
    return out;
}

std::vector<std::string> Harness::errors(std::size_t since) const {
    std::vector<std::string> out;
    // An error event without a message still adds an empty string, so an empty result means no
    // errors.
    for (const engine::Event& e : eventsOfType("error", since)) out.push_back(e.fields.value("message", std::string()));
    return out;
}

}  // namespace headless
