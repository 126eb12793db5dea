// Box collider: what the pointer can press, and (when solid) what falling
// bodies land on.
//
//   obj.collider()->setSize({1, 1});      // "collider" event
//   obj.collider()->setEnabled(false);    // pointer passes through
#pragma once

#include "engine/core/math.h"

namespace engine {

class Object;

struct ColliderDef {
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    bool enabled = true;
    bool solid = false;  // a static (or moving, following its object) surface for falling bodies
    bool round = false;  // as a falling body, a disc as wide as the box's shorter side: it rolls
};

class BoxCollider {
public:
    BoxCollider(Object& owner, ColliderDef def);

    Vec2 size() const { return def_.size; }
    void setSize(Vec2 size);
    bool enabled() const { return def_.enabled; }
    void setEnabled(bool on);
    bool solid() const { return def_.solid; }
    bool round() const { return def_.round; }
    Vec2 offset() const { return def_.offset; }

    // Whether a world point lies inside the box, transformed with its object.
    bool containsWorld(Vec2 p) const;
    Rect worldBounds() const;

private:
    Object* owner_;
    ColliderDef def_;
};

}  // namespace engine
