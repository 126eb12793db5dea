/*
 * Turns taps, drags and key presses into a queue of small steps, and beforeFrame() runs one of
 * them per call, so a press, each move and the release reach the engine in separate frames. tap()
 * and drag() look objects up and fix world points when called; the conversion to screen waits
 * until a step runs and uses the camera of that moment. Gestures queued one after another share
 * the queue and play in order.
 */
#include "backends/headless/pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace headless {

using engine::Vec2;

namespace {

// Grid of candidate points inside a collider, centre first.
constexpr int kSamples = 7;

Vec2 toScreen(engine::Engine& e, Vec2 world) { return e.camera().worldToScreen(world); }

// The first scene loads at the end of the first frame: an input at time 0 comes before it.
std::string noScene(const engine::Engine& engine) {
    if (engine.frame() == 0) return "no scene is loaded yet (the first one loads at the end of the first frame: give a time above 0)";
    return "no scene is loaded";
}

}  // namespace

bool reaches(engine::Scene& scene, engine::Object& object, Vec2 world) {
    return engine::Input::topmostAt(scene, world) == &object;
}

Vec2 centreOf(engine::Object& object) {
    if (const engine::Sprite* s = object.sprite()) return s->bounds().centre();
    if (engine::BoxCollider* c = object.collider()) return c->worldBounds().centre();
    return object.position().xy();
}

// Tries the collider's centre, then the grid, and takes the first point where nothing lies over
// the object. If it is covered at every sample, the centre is returned all the same, and a press
// there goes to whatever is on top.
Vec2 pressPoint(engine::Scene& scene, engine::Object& object) {
    engine::BoxCollider* c = object.collider();
    if (c && c->enabled() && object.activeInHierarchy()) {
        engine::Rect r = c->worldBounds();
        Vec2 centre = r.centre();
        if (reaches(scene, object, centre)) return centre;
        for (int i = 0; i < kSamples; ++i) {
            for (int j = 0; j < kSamples; ++j) {
                // The half step puts samples in the middle of their cells, off the edges: a box
                // from x 0 to 14 is sampled from 1 to 13.
                Vec2 p{r.min.x + (r.max.x - r.min.x) * (i + 0.5f) / kSamples, r.min.y + (r.max.y - r.min.y) * (j + 0.5f) / kSamples};
                if (reaches(scene, object, p)) return p;
            }
        }
    }
    return centreOf(object);
}

void Gestures::press(Vec2 world) { engine_->input().fingerDown(0, toScreen(*engine_, world)); }
void Gestures::move(Vec2 world) { engine_->input().fingerMove(0, toScreen(*engine_, world)); }
void Gestures::release() { engine_->input().fingerUp(0); }

std::string Gestures::tap(std::string_view name) {
    if (!engine_->hasScene()) return noScene(*engine_);
    engine::Object* o = engine_->scene().tryFind(name);
    if (!o) return "no object \"" + std::string(name) + "\" in the scene";
    Vec2 at = pressPoint(engine_->scene(), *o);
    // The step keeps the point, not the object: if the object moves before the step runs, the
    // press still lands at the old place.
    steps_.push_back([this, at] { press(at); });
    steps_.push_back([this] { release(); });
    return {};
}

std::string Gestures::drag(std::string_view name, Vec2 to, double seconds) {
    if (!engine_->hasScene()) return noScene(*engine_);
    engine::Object* o = engine_->scene().tryFind(name);
    if (!o) return "no object \"" + std::string(name) + "\" in the scene";
    return queueDrag(*o, to, seconds);
}

std::string Gestures::drag(std::string_view name, std::string_view target, double seconds) {
    if (!engine_->hasScene()) return noScene(*engine_);
    engine::Object* o = engine_->scene().tryFind(name);
    if (!o) return "no object \"" + std::string(name) + "\" in the scene";
    engine::Object* t = engine_->scene().tryFind(target);
    if (!t) return "no object \"" + std::string(target) + "\" in the scene";
    return queueDrag(*o, centreOf(*t), seconds);
}

std::string Gestures::queueDrag(engine::Object& object, Vec2 to, double seconds) {
    Vec2 from = pressPoint(engine_->scene(), object);
    // Sixty moves a second and at least one: 0.5 s gives 30 moves, 0 s a single jump to the end.
    long frames = std::max(1L, std::lround(std::clamp(seconds, 0.0, 3600.0) * 60));
    steps_.push_back([this, from] { press(from); });
    for (long i = 1; i <= frames; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(frames);
        Vec2 p = from + (to - from) * f;
        steps_.push_back([this, p] { move(p); });
    }
    steps_.push_back([this] { release(); });
    return {};
}

void Gestures::key(engine::Key key) {
    steps_.push_back([this, key] { engine_->input().keyDown(key); });
}

void Gestures::beforeFrame() {
    if (steps_.empty()) return;
    // Taken off the queue before it runs, so busy() is already false during the last step.
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
}

}  // namespace headless
