#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kMaxStepsPerFrame = 4;  // a stalled frame does not make the world race to catch up
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kMinHalfExtent = 0.005f;  // Box2D rejects degenerate boxes
constexpr float kMoveTolerance = 1e-4f;

struct Box {
    Vec2 half, centre;  // in the object's frame, scaled
    friend bool operator==(const Box&, const Box&) = default;
};

// The collider's box, scaled with its object.
Box colliderBox(Object& o, const BoxCollider& c) {
    Vec3 s = o.worldScale();
    return {{std::abs(c.size().x * s.x) / 2, std::abs(c.size().y * s.y) / 2}, {c.offset().x * s.x, c.offset().y * s.y}};
}

// A falling body's box: its collider, else the drawn image, else a small square.
Box bodyBox(Object& o) {
    if (BoxCollider* c = o.collider()) return colliderBox(o, *c);
    Vec3 s = o.worldScale();
    if (const Sprite* sp = o.sprite()) {
        Vec2 size = sp->image().size, pivot = sp->image().pivot;
        return {{std::abs(size.x * s.x) / 2, std::abs(size.y * s.y) / 2},
                {(0.5f - pivot.x) * size.x * s.x, (0.5f - pivot.y) * size.y * s.y}};
    }
    return {{0.1f, 0.1f}, {0, 0}};
}

b2Fixture* attachBox(b2Body* body, const Box& box, float density) {
    b2PolygonShape shape;
    shape.SetAsBox(std::max(box.half.x, kMinHalfExtent), std::max(box.half.y, kMinHalfExtent),
                   b2Vec2(box.centre.x, box.centre.y), 0);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.friction = 0.6f;
    fd.restitution = 0.1f;
    return body->CreateFixture(&fd);
}

struct Pose {
    Vec2 position;
    float angle = 0;  // degrees
};

Pose poseOf(const Object& o) { return {o.position().xy(), o.euler().z}; }

bool samePose(const Pose& a, const Pose& b) {
    return std::abs(a.position.x - b.position.x) < kMoveTolerance && std::abs(a.position.y - b.position.y) < kMoveTolerance &&
           std::abs(a.angle - b.angle) < kMoveTolerance * 10;
}

}  // namespace

struct Physics::Impl {
    Engine& engine;
    b2World world{b2Vec2(0, -9.81f)};
    float pending = 0;

    struct Falling {
        Object* object;
        b2Body* body;
        Pose written;  // where the last step left the object
    };
    std::vector<Falling> falling;  // in the order added, for a repeatable world

    struct Solid {
        b2Body* body;
        b2Fixture* fixture;
        Box box;
        bool seen;
    };
    std::unordered_map<const Object*, Solid> solids;

    explicit Impl(Engine& e) : engine(e) {}

    Falling* findFalling(const Object& o) {
        auto it = std::find_if(falling.begin(), falling.end(), [&](const Falling& f) { return f.object == &o; });
        return it == falling.end() ? nullptr : &*it;
    }

    // A body moved from outside wakes, and so does whatever touches it: bodies
    // at rest sleep, and one must not stay floating when a solid under it moves.
    void place(b2Body* body, const Pose& pose) {
        b2Vec2 at(pose.position.x, pose.position.y);
        float angle = pose.angle * kDegToRad;
        if (body->GetPosition() == at && body->GetAngle() == angle) return;
        body->SetTransform(at, angle);
        body->SetAwake(true);
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
    }

    // Solid colliders follow their objects; new ones join, disabled or inactive ones leave.
    void syncSolids(Scene& scene) {
        for (auto& [o, s] : solids) s.seen = false;
        for (Object* o : scene.objects()) {
            BoxCollider* c = o->collider();
            if (!c || !c->solid() || !c->enabled() || !o->activeInHierarchy() || findFalling(*o)) continue;
            Box box = colliderBox(*o, *c);
            if (box.half.x == 0 || box.half.y == 0) continue;  // collapsed by scale 0: no surface
            auto it = solids.find(o);
            if (it == solids.end()) {
                b2BodyDef bd;
                bd.type = b2_kinematicBody;
                b2Body* body = world.CreateBody(&bd);
                it = solids.emplace(o, Solid{body, attachBox(body, box, 0), box, true}).first;
            } else if (!(it->second.box == box)) {
                it->second.body->DestroyFixture(it->second.fixture);
                it->second.fixture = attachBox(it->second.body, box, 0);
                it->second.box = box;
            }
            it->second.seen = true;
            place(it->second.body, poseOf(*o));
        }
        for (auto it = solids.begin(); it != solids.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            world.DestroyBody(it->second.body);
            it = solids.erase(it);
        }
    }

    void stepOnce() {
        for (Falling& f : falling) {
            bool active = f.object->activeInHierarchy();
            if (f.body->IsEnabled() != active) f.body->SetEnabled(active);
            Pose now = poseOf(*f.object);
            // Moved from outside (a tween, a parent carrying it): take the body along, at rest.
            if (!samePose(now, f.written)) {
                place(f.body, now);
                f.body->SetLinearVelocity(b2Vec2(0, 0));
                f.body->SetAngularVelocity(0);
            }
        }
        world.Step(kStep, 8, 3);
        for (Falling& f : falling) {
            if (!f.body->IsEnabled()) continue;
            b2Vec2 p = f.body->GetPosition();
            Vec3 pos = f.object->position();
            f.object->setPosition({p.x, p.y, pos.z});
            Vec3 e = f.object->euler();
            f.object->setEuler({e.x, e.y, f.body->GetAngle() / kDegToRad});
            f.written = poseOf(*f.object);
        }
    }
};

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

Physics::~Physics() = default;

void Physics::addFallingBody(Object& o) {
    if (impl_->findFalling(o)) return;
    if (auto it = impl_->solids.find(&o); it != impl_->solids.end()) {
        impl_->world.DestroyBody(it->second.body);
        impl_->solids.erase(it);
    }
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    b2Body* body = impl_->world.CreateBody(&bd);
    attachBox(body, bodyBox(o), 1);
    Pose pose = poseOf(o);
    impl_->place(body, pose);
    impl_->falling.push_back({&o, body, pose});
    impl_->engine.events().emit("body", [&] { return EventFields{{"name", o.name()}}; });
}

bool Physics::hasBody(const Object& o) const { return impl_->findFalling(o) != nullptr; }

Vec2 Physics::velocity(const Object& o) const {
    Impl::Falling* f = impl_->findFalling(o);
    if (!f) return {};
    b2Vec2 v = f->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Physics::step(float dt) {
    if (!impl_->engine.hasScene()) return;
    impl_->syncSolids(impl_->engine.scene());
    // Fixed steps whatever the frame rate, so a run repeats exactly.
    impl_->pending = std::min(impl_->pending + dt, kStep * kMaxStepsPerFrame);
    while (impl_->pending >= kStep - 1e-6f) {
        impl_->pending -= kStep;
        impl_->stepOnce();
    }
}

void Physics::forget(Object& o) {
    auto& falling = impl_->falling;
    for (auto it = falling.begin(); it != falling.end(); ++it) {
        if (it->object != &o) continue;
        impl_->world.DestroyBody(it->body);
        falling.erase(it);
        break;
    }
    if (auto it = impl_->solids.find(&o); it != impl_->solids.end()) {
        impl_->world.DestroyBody(it->second.body);
        impl_->solids.erase(it);
    }
}

void Physics::clear() {
    for (auto& f : impl_->falling) impl_->world.DestroyBody(f.body);
    for (auto& [o, s] : impl_->solids) impl_->world.DestroyBody(s.body);
    impl_->falling.clear();
    impl_->solids.clear();
    impl_->pending = 0;
}

}  // namespace engine
