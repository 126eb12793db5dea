#include "engine/input/input.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/camera.h"

namespace engine {

void Input::fingerDown(int finger, Vec2 screen) {
    if (finger_) {
        // Only the first finger counts until it is lifted.
        if (*finger_ != finger && !multiTouch_) return;
        // With multi-touch on a new finger takes the pointer over; the same
        // finger down again means its lift was lost. Either way that press ends.
        push({Change::Up, {}});
    }
    finger_ = finger;
    push({Change::Down, screen});
}

void Input::fingerMove(int finger, Vec2 screen) {
    if (finger_ != finger) return;
    push({Change::Move, screen});
}

void Input::fingerUp(int finger) {
    if (finger_ != finger) return;
    finger_.reset();
    push({Change::Up, {}});
}

void Input::push(Change change) {
    if (!sink_) {
        pending_.push_back(change);
        return;
    }
    static constexpr PointerChange kChanges[] = {PointerChange::Down, PointerChange::Move, PointerChange::Up};
    sink_(kChanges[change.kind], change.position);
}

void Input::apply(PointerChange change, Vec2 screen) {
    static constexpr Change::Kind kKinds[] = {Change::Down, Change::Move, Change::Up};
    pending_.push_back({kKinds[static_cast<int>(change)], screen});
}

Object* Input::topmostAt(Scene& scene, Vec2 world) {
    Object* best = nullptr;
    int bestOrder = 0;
    scene.visitObjects([&](Object& o) {
        BoxCollider* c = o.collider();
        if (!c || !c->enabled() || !o.activeInHierarchy() || !c->containsWorld(world)) return;
        int order = o.sprite() ? o.sprite()->order() : 0;
        // Objects come in creation order, so on equal order the later one wins.
        if (!best || order >= bestOrder) {
            best = &o;
            bestOrder = order;
        }
    });
    return best;
}

void Input::keyDown(Key key) {
    if (keySink_)
        keySink_(key);
    else
        keys_.push_back(key);
}

bool Input::takesEscape(Engine& engine) {
    const Overlays& cards = engine.overlays();
    if (cards.blocking()) return true;
    return engine.hasScene() && KeyboardFocus::cancelReachable(engine.scene());
}

Object* Input::held() const {
    Object* o = held_.get();
    return o && !o->destroyed() ? o : nullptr;
}

void Input::letGo() {
    held_ = {};
    pressedComponents_.clear();
    focus_.clear();
}

namespace {

using Hook = void (Component::*)();

// Sends a pointer hook to the live components of `o` that took the press.
void deliver(Engine& engine, Object& o, const std::vector<ComponentRef<>>& pressed, Hook hook, const char* what) {
    for (Component* c : o.components()) {
        if (std::find(pressed.begin(), pressed.end(), ComponentRef<>(*c)) == pressed.end()) continue;
        if (c->removed()) continue;
        engine.guard(std::string(c->typeName()) + "." + what, [&] { (c->*hook)(); });
    }
}

}  // namespace

void Input::route(Scene& scene, const Camera& camera) {
    Engine& engine = scene.engine();
    std::vector<Change> changes;
    changes.swap(pending_);
    bool pressedNow = false;
    if (!held()) {  // destroyed since the last frame
        held_ = {};
        pressedComponents_.clear();
    }
    for (const Change& ch : changes) {
        // A lift happens where the finger last was.
        if (ch.kind != Change::Up) position_ = ch.position;
        Vec2 world = camera.screenToWorld({position_.x, position_.y, 0}).xy();
        switch (ch.kind) {
            case Change::Down: {
                down_ = true;
                focus_.clear();
                Vec2 size = camera.screenSize();
                Vec2 normalised{position_.x / size.x, position_.y / size.y};
                if (engine.overlays().covers(normalised)) {
                    engine.overlays().press(normalised, engine.runTime());
                    break;
                }
                Object* target = topmostAt(scene, world);
                held_ = target;
                if (!target) break;
                pressedNow = true;
                pressedComponents_.clear();
                for (Component* c : target->components()) pressedComponents_.push_back(*c);
                engine.events().emit("press", [&] { return EventFields{{"name", target->name()}}; });
                deliver(engine, *target, pressedComponents_, &Component::onPointerDown, "onPointerDown");
                break;
            }
            case Change::Move:
                break;
            case Change::Up: {
                down_ = false;
                Object* target = held();
                held_ = {};
                std::vector<ComponentRef<>> pressed;
                pressed.swap(pressedComponents_);
                if (!target || !target->activeInHierarchy()) break;
                deliver(engine, *target, pressed, &Component::onPointerUp, "onPointerUp");
                engine.events().emit("release", [&] { return EventFields{{"name", target->name()}}; });
                // A tap is a release over the object that took the press.
                if (Button* b = target->button(); b && !target->destroyed() && topmostAt(scene, world) == target) b->tap();
                break;
            }
        }
    }
    std::vector<Key> keys;
    keys.swap(keys_);
    for (Key key : keys) {
        if (engine.overlays().blocking()) {
            // The card's close button, as a press on it would.
            if (key == Key::Escape) engine.overlays().press(Overlays::closeButtonArea().centre(), engine.runTime());
            continue;
        }
        focus_.key(scene, key);
    }
    // Drags follow every frame the pointer stays down after a press, from the next frame on.
    if (Object* target = held(); target && down_ && !pressedNow && target->activeInHierarchy())
        deliver(engine, *target, pressedComponents_, &Component::onPointerDrag, "onPointerDrag");
}

}  // namespace engine
