#include "engine/input/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

namespace {

void report(Object& owner, const ColliderDef& def) {
    owner.engine().events().emit("collider", [&] {
        return EventFields{{"name", owner.name()}, {"enabled", def.enabled}, {"size", {def.size.x, def.size.y}}};
    });
}

}  // namespace

BoxCollider::BoxCollider(Object& owner, ColliderDef def) : owner_(&owner), def_(def) {}

void BoxCollider::setSize(Vec2 size) {
    def_.size = size;
    report(*owner_, def_);
}

void BoxCollider::setEnabled(bool on) {
    def_.enabled = on;
    report(*owner_, def_);
}

bool BoxCollider::containsWorld(Vec2 p) const {
    // One walk up the parent chain: a press, and every point a hint or the autoplay tries, asks
    // this of every collider in the scene.
    Object::World w = owner_->world();
    // A box collapsed by scale 0 (a hidden panel) covers nothing.
    if (w.scale.x == 0 || w.scale.y == 0) return false;
    Vec2 local = Object::intoFrame(w, p) - def_.offset;
    return std::abs(local.x) <= def_.size.x / 2 && std::abs(local.y) <= def_.size.y / 2;
}

Rect BoxCollider::worldBounds() const {
    Vec2 h = def_.size * 0.5f;
    Vec2 corners[] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    Rect r{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (Vec2 c : corners) {
        Vec2 w = owner_->localToWorld(c + def_.offset);
        r.min = {std::min(r.min.x, w.x), std::min(r.min.y, w.y)};
        r.max = {std::max(r.max.x, w.x), std::max(r.max.y, w.y)};
    }
    return r;
}

}  // namespace engine
