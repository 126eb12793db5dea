// Falling bodies on a Box2D world stepped with the frame.
//
// addFallingBody gives an object a dynamic body (its collider's box, a disc
// for a round collider, or its sprite's bounds) that gravity pulls down.
// Enabled solid colliders in the scene (tank floors, basket bottoms) are the
// surfaces it lands on; they follow their objects when those move. A body whose object is moved from
// outside (a parent carrying it, a tween) is taken along to the new place.
// A body ends with its object.
//
//   engine.physics().addFallingBody(scene.find("applePiece3"));
#pragma once

#include <memory>

#include "engine/core/math.h"

namespace engine {

class Engine;
class Object;

class Physics {
public:
    explicit Physics(Engine& engine);
    ~Physics();

    void addFallingBody(Object& o);  // "body" event; a second call does nothing
    bool hasBody(const Object& o) const;
    // Bodies in the world, falling ones and solid surfaces alike.
    [[nodiscard]] std::size_t bodyCount() const;
    Vec2 velocity(const Object& o) const;

    void step(float dt);
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
