// Pointer gestures fed to the engine frame by frame, in world coordinates,
// the way a finger would give them: a tap is a press on one frame and a
// release on the next; a drag presses, moves a step every frame and releases;
// a key is pressed in one frame.
//
//   headless::Gestures gestures(engine);
//   gestures.tap("btnPlay");               // queued
//   while (gestures.busy()) { gestures.beforeFrame(); engine.step(); }
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/input/keys.h"

namespace engine {
class Engine;
class Object;
class Scene;
}  // namespace engine

namespace headless {

// Where a press on the object lands: a point of its enabled collider where
// it is the topmost object, else the centre of what is drawn of it.
engine::Vec2 pressPoint(engine::Scene& scene, engine::Object& object);
// Whether a press at the point reaches the object.
bool reaches(engine::Scene& scene, engine::Object& object, engine::Vec2 world);
// The centre of the object as a player sees it: its sprite's bounds, else its collider's, else its position.
engine::Vec2 centreOf(engine::Object& object);

class Gestures {
public:
    explicit Gestures(engine::Engine& engine) : engine_(&engine) {}

    // Immediate pointer changes (finger 0), delivered on the next frame.
    void press(engine::Vec2 world);
    void move(engine::Vec2 world);
    void release();

    // Queued gestures on named objects. Each returns an empty string, or why
    // it cannot start ("no object \"apple9\" in the scene"); names and
    // targets are looked up when the gesture starts.
    std::string tap(std::string_view name);
    std::string drag(std::string_view name, engine::Vec2 to, double seconds);
    std::string drag(std::string_view name, std::string_view target, double seconds);
    // A key pressed on the next frame (queued like the gestures).
    void key(engine::Key key);

    bool busy() const { return !steps_.empty(); }
    // Gives the engine this frame's part of the running gesture.
    void beforeFrame();

private:
    std::string queueDrag(engine::Object& object, engine::Vec2 to, double seconds);

    engine::Engine* engine_;
    std::deque<std::function<void()>> steps_;
};

}  // namespace headless
