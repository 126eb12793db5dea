/*
 * Implements the scene node. Only local transforms are stored: world values are worked out by
 * walking up the parent chain on each call, and the world setters turn a wanted world value into a
 * local one against the current parent. Each object registers in a table of live handles for as
 * long as it exists, which is how an ObjectRef reaches it or gets nullptr. Components are owned
 * here, but removing one only flags it and leaves the deletion to the scene's sweep.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

Vec2 rotate(Vec2 p, float degrees) {
    if (degrees == 0) return p;  // most parents are not turned
    float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// A collapsed scale (an object hidden by scale 0) has no inverse; such a
// parent maps everything onto its origin, so the child keeps its local value.
float divideOr(float value, float by, float fallback) { return by == 0 ? fallback : value / by; }

// Every live object, for the handles that name them.
HandleTable<Object>& liveObjects() {
    // Built on first use, so the table exists before the first object registers, whatever the
    // order of static initialisation.
    static HandleTable<Object> table;
    return table;
}

}  // namespace

ObjectRef::ObjectRef(const Object& o) : id_(o.handle_) {}
ObjectRef::ObjectRef(const Object* o) : id_(o ? o->handle_ : HandleId{}) {}
Object* ObjectRef::get() const { return liveObjects().get(id_); }

Object::Object(Scene& scene, std::string name, std::string tag)
    : scene_(&scene), handle_(liveObjects().add(this)), name_(std::move(name)), tag_(std::move(tag)) {}

// The body runs before the members are destroyed, so parts and components being torn down already
// get nullptr for this object's handle.
Object::~Object() { liveObjects().remove(handle_); }

Engine& Object::engine() const { return scene_->engine(); }

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed_) return false;
    return true;
}

void Object::setActive(bool on) {
    active_ = on;
    if (on) engine().startsPending_ = true;
    engine().events().emit("active", [&] { return EventFields{{"name", name_}, {"active", on}}; });
}

void Object::setParent(Object* parent) {
    // Walks from the new parent up to its root. Meeting this object on the way means the link
    // would close a loop, and later walks up the chain would never end. An object given as its own
    // parent is caught on the first step.
    for (Object* p = parent; p; p = p->parent_) {
        if (p == this) {
            engine().reportError("cannot make \"" + name_ + "\" a child of its own subtree \"" + parent->name_ + "\"");
            return;
        }
    }
    // Read before the links change, because all three are computed through parent_.
    Vec3 pos = position(), rot = euler(), scl = worldScale();
    Object* oldParent = parent_;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // These setters convert against parent_, so they must run after it has been switched.
    setPosition(pos);
    setEuler(rot);
    if (parent_) {
        Vec3 ps = parent_->worldScale();
        // World scale multiplies down the chain, so the local one is a quotient: a world scale of
        // 2 under a parent of scale 4 becomes 0.5. Under a parent of scale 0 it stays 2.
        localScale_ = {divideOr(scl.x, ps.x, scl.x), divideOr(scl.y, ps.y, scl.y), divideOr(scl.z, ps.z, scl.z)};
    } else {
        localScale_ = scl;
    }
    engine().tweens().reparented(*this, oldParent);
    // A root's parent is recorded as JSON null.
    nlohmann::ordered_json parentName = parent_ ? nlohmann::ordered_json(parent_->name_) : nlohmann::ordered_json();
    engine().events().emit("parent", [&] { return EventFields{{"name", name_}, {"parent", parentName}}; });
}

void Object::setLocalPosition(Vec3 p) { localPosition_ = p; }
void Object::setLocalEuler(Vec3 degrees) { localEuler_ = degrees; }
void Object::setLocalScale(Vec3 s) { localScale_ = s; }

Object::World Object::world() const {
    if (!parent_) return {localPosition_, localEuler_.z, localScale_};
    World p = parent_->world();
    // The order is scale, rotate, translate. With a parent at (10, 0), turned 90 degrees and
    // scaled by 2, the local point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
    Vec2 offset = rotate({localPosition_.x * p.scale.x, localPosition_.y * p.scale.y}, p.angle);
    return {{p.position.x + offset.x, p.position.y + offset.y, p.position.z + localPosition_.z * p.scale.z},
            localEuler_.z + p.angle,
            {p.scale.x * localScale_.x, p.scale.y * localScale_.y, p.scale.z * localScale_.z}};
}

Vec3 Object::position() const { return world().position; }

void Object::setPosition(Vec3 p) {
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    World w = parent_->world();
    Vec2 local = intoFrame(w, p.xy());
    localPosition_ = {local.x, local.y, divideOr(p.z - w.position.z, w.scale.z, localPosition_.z)};
}

Vec3 Object::euler() const { return {localEuler_.x, localEuler_.y, world().angle}; }

void Object::setEuler(Vec3 degrees) {
    float parentZ = parent_ ? parent_->world().angle : 0;
    // Only z is relative to the parent: a wanted 90 under a parent at 30 is stored as 60, while x
    // and y are stored as given.
    localEuler_ = {degrees.x, degrees.y, degrees.z - parentZ};
}

Vec3 Object::worldScale() const { return world().scale; }

Vec2 Object::localToWorld(Vec2 p) const {
    World w = world();
    return w.position.xy() + rotate({p.x * w.scale.x, p.y * w.scale.y}, w.angle);
}

Vec2 Object::worldToLocal(Vec2 p) const { return intoFrame(world(), p); }

Vec2 Object::intoFrame(const World& w, Vec2 p) {
    // Undoes world() in reverse order: translation, rotation, scale. For the same parent at (10,
    // 0), turned 90 and scaled by 2, (10, 2) becomes (0, 2), then (2, 0), then (1, 0). An axis
    // with scale 0 gives 0.
    Vec2 r = rotate(p - w.position.xy(), -w.angle);
    return {divideOr(r.x, w.scale.x, 0), divideOr(r.y, w.scale.y, 0)};
}

Camera* Object::camera() { return hasCamera_ ? &engine().camera() : nullptr; }

Component& Object::attach(std::unique_ptr<Component> c) {
    // Refers to the component itself, not to its slot in components_, so it stays valid if the
    // awake hook attaches more components and the vector grows.
    Component& ref = *c;
    ref.object_ = this;
    components_.push_back(std::move(c));
    engine().startsPending_ = true;
    if (scene_->live()) {
        engine().events().emit("component", [&] {
            return EventFields{{"object", name_}, {"type", std::string(ref.typeName())}, {"action", "added"}};
        });
        ref.awoken_ = true;
        engine().runHook(ref, "awake", &Component::awake);
    }
    return ref;
}

void Object::removeComponent(Component& c) {
    if (c.object_ != this || c.removed_) return;
    // The component stays in memory until Scene::sweep, so it can remove itself from inside one of
    // its own hooks.
    c.removed_ = true;
    scene_->sweepNeeded_ = true;
    engine().events().emit("component", [&] {
        return EventFields{{"object", name_}, {"type", std::string(c.typeName())}, {"action", "removed"}};
    });
}

bool Object::isRemoved(const Component& c) const { return c.removed_; }

std::vector<Component*> Object::components() const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (!c->removed_) out.push_back(c.get());
    return out;
}

void Object::keepAcrossLoads() { kept_ = true; }

void Object::collectTree(std::vector<Object*>& out) {
    out.push_back(this);
    for (Object* child : children_) child->collectTree(out);
}

}  // namespace engine
