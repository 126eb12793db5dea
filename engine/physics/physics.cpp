#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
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
Box colliderBox(Vec3 s, const BoxCollider& c) {
    return {{std::abs(c.size().x * s.x) / 2, std::abs(c.size().y * s.y) / 2}, {c.offset().x * s.x, c.offset().y * s.y}};
}

// A falling body's box: its collider, else the drawn image, else a small square.
Box bodyBox(Object& o) {
    if (BoxCollider* c = o.collider()) return colliderBox(o.worldScale(), *c);
    Vec3 s = o.worldScale();
    if (const Sprite* sp = o.sprite()) {
        Vec2 size = sp->size(), pivot = sp->image().pivot;
        return {{std::abs(size.x * s.x) / 2, std::abs(size.y * s.y) / 2},
                {(0.5f - pivot.x) * size.x * s.x, (0.5f - pivot.y) * size.y * s.y}};
    }
    return {{0.1f, 0.1f}, {0, 0}};
}

b2Fixture* attach(b2Body* body, const b2Shape& shape, float density) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.friction = 0.6f;
    fd.restitution = 0.1f;
    return body->CreateFixture(&fd);
}

b2Fixture* attachBox(b2Body* body, const Box& box, float density) {
    b2PolygonShape shape;
    shape.SetAsBox(std::max(box.half.x, kMinHalfExtent), std::max(box.half.y, kMinHalfExtent),
                   b2Vec2(box.centre.x, box.centre.y), 0);
    return attach(body, shape, density);
}

// A round thing (a fruit) falls as a disc: it rolls off what it lands on
// instead of standing on it as a box would, so a heap spreads.
b2Fixture* attachDisc(b2Body* body, const Box& box, float density) {
    b2CircleShape shape;
    shape.m_radius = std::max(std::min(box.half.x, box.half.y), kMinHalfExtent);
    shape.m_p.Set(box.centre.x, box.centre.y);
    return attach(body, shape, density);
}

// A rolling disc slows down as fruit do on a floor, and comes to rest in a moment.
constexpr float kRollingDamping = 6.0f, kRollingDrag = 0.8f;

struct Pose {
    Vec2 position;
    float angle = 0;  // degrees
};

Pose poseOf(const Object::World& w) { return {w.position.xy(), w.angle}; }
Pose poseOf(const Object& o) { return poseOf(o.world()); }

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
        ObjectRef object;
        std::uint64_t serial;  // the object's place in its scene
        b2Body* body;
        Pose written;  // where the last step left the object
        bool wasAwake = true;
    };
    std::vector<Falling> falling;  // in the order added, for a repeatable world
    std::unordered_set<ObjectRef, ObjectRefHash> fallingObjects;

    struct Solid {
        b2Body* body;
        b2Fixture* fixture;
        Box box;
        bool seen;
        std::uint64_t added;   // creation order
        std::uint64_t serial;  // the object's place in its scene
    };
    std::unordered_map<ObjectRef, Solid, ObjectRefHash> solids;
    std::uint64_t solidsAdded = 0;

    explicit Impl(Engine& e) : engine(e) {}

    Falling* findFalling(const Object& o) {
        auto it = std::find_if(falling.begin(), falling.end(), [&](const Falling& f) { return f.object == ObjectRef(o); });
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
        scene.visitObjects([&](Object& o) {
            BoxCollider* c = o.collider();
            if (!c || !c->solid() || !c->enabled() || !o.activeInHierarchy() || fallingObjects.contains(o)) return;
            Object::World w = o.world();
            Box box = colliderBox(w.scale, *c);
            if (box.half.x == 0 || box.half.y == 0) return;  // collapsed by scale 0: no surface
            auto it = solids.find(o);
            if (it == solids.end()) {
                b2BodyDef bd;
                bd.type = b2_kinematicBody;
                b2Body* body = world.CreateBody(&bd);
                it = solids.emplace(o, Solid{body, attachBox(body, box, 0), box, true, solidsAdded++, o.serial()}).first;
            } else if (!(it->second.box == box)) {
                it->second.body->DestroyFixture(it->second.fixture);
                it->second.fixture = attachBox(it->second.body, box, 0);
                it->second.box = box;
            }
            it->second.seen = true;
            place(it->second.body, poseOf(w));
        });
        destroySolids([](const Solid& s) { return !s.seen; });
    }

    // In the order they were made, not the map's: the order bodies leave
    // decides how Box2D reuses their slots, and so the order it solves in.
    // Going by object addresses would make a run depend on the heap.
    template <class Which>
    void destroySolids(Which which) {
        std::vector<decltype(solids)::iterator> leaving;
        for (auto it = solids.begin(); it != solids.end(); ++it)
            if (which(it->second)) leaving.push_back(it);
        std::sort(leaving.begin(), leaving.end(), [](auto a, auto b) { return a->second.added < b->second.added; });
        for (auto it : leaving) {
            world.DestroyBody(it->second.body);
            solids.erase(it);
        }
    }

    // Bodies of objects deleted since the last look go, before any body is
    // made: in the order of their objects in the scene, as they were swept,
    // so Box2D reuses its slots the same way in every run.
    void dropDeleted() {
        struct Leaving {
            std::uint64_t serial;
            b2Body* body;
        };
        std::vector<Leaving> leaving;
        for (const Falling& f : falling)
            if (!f.object.get()) leaving.push_back({f.serial, f.body});
        for (const auto& [o, s] : solids)
            if (!o.get()) leaving.push_back({s.serial, s.body});
        if (leaving.empty()) return;
        std::sort(leaving.begin(), leaving.end(), [](const Leaving& a, const Leaving& b) { return a.serial < b.serial; });
        for (const Leaving& l : leaving) world.DestroyBody(l.body);
        std::erase_if(falling, [&](const Falling& f) {
            if (f.object.get()) return false;
            fallingObjects.erase(f.object);
            return true;
        });
        std::erase_if(solids, [](const auto& entry) { return !entry.first.get(); });
    }

    bool anyAwake() const {
        for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            if (b->IsAwake() && b->IsEnabled()) return true;
        return false;
    }

    void stepOnce() {
        for (Falling& f : falling) {
            Object& o = *f.object.get();
            bool active = o.activeInHierarchy();
            if (f.body->IsEnabled() != active) f.body->SetEnabled(active);
            Pose now = poseOf(o);
            // Moved from outside (a tween, a parent carrying it): take the body along, at rest.
            if (!samePose(now, f.written)) {
                place(f.body, now);
                f.body->SetLinearVelocity(b2Vec2(0, 0));
                f.body->SetAngularVelocity(0);
            }
        }
        // A world at rest stays as it is: nothing to solve, nothing to write back.
        if (!anyAwake()) return;
        for (Falling& f : falling) f.wasAwake = f.body->IsAwake();
        world.Step(kStep, 8, 3);
        for (Falling& f : falling) {
            if (!f.body->IsEnabled() || !(f.wasAwake || f.body->IsAwake())) continue;
            Object& o = *f.object.get();
            b2Vec2 p = f.body->GetPosition();
            Vec3 pos = o.position();
            o.setPosition({p.x, p.y, pos.z});
            Vec3 e = o.euler();
            o.setEuler({e.x, e.y, f.body->GetAngle() / kDegToRad});
            f.written = poseOf(o);
        }
    }
};

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

Physics::~Physics() = default;

void Physics::addFallingBody(Object& o) {
    if (impl_->findFalling(o)) return;
    impl_->dropDeleted();
    if (auto it = impl_->solids.find(o); it != impl_->solids.end()) {
        impl_->world.DestroyBody(it->second.body);
        impl_->solids.erase(it);
    }
    const bool round = o.collider() && o.collider()->round();
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    if (round) {
        bd.angularDamping = kRollingDamping;
        bd.linearDamping = kRollingDrag;
    }
    b2Body* body = impl_->world.CreateBody(&bd);
    if (round)
        attachDisc(body, bodyBox(o), 1);
    else
        attachBox(body, bodyBox(o), 1);
    Pose pose = poseOf(o);
    impl_->place(body, pose);
    impl_->falling.push_back({o, o.serial(), body, pose});
    impl_->fallingObjects.insert(o);
    impl_->engine.events().emit("body", [&] { return EventFields{{"name", o.name()}}; });
}

bool Physics::hasBody(const Object& o) const { return impl_->findFalling(o) != nullptr; }

std::size_t Physics::bodyCount() const { return static_cast<std::size_t>(impl_->world.GetBodyCount()); }

Vec2 Physics::velocity(const Object& o) const {
    Impl::Falling* f = impl_->findFalling(o);
    if (!f) return {};
    b2Vec2 v = f->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Physics::step(float dt) {
    if (!impl_->engine.hasScene()) return;
    impl_->dropDeleted();
    impl_->syncSolids(impl_->engine.scene());
    // Fixed steps whatever the frame rate, so a run repeats exactly.
    impl_->pending = std::min(impl_->pending + dt, kStep * kMaxStepsPerFrame);
    while (impl_->pending >= kStep - 1e-6f) {
        impl_->pending -= kStep;
        impl_->stepOnce();
    }
}

void Physics::clear() {
    for (auto& f : impl_->falling) impl_->world.DestroyBody(f.body);
    impl_->destroySolids([](const Impl::Solid&) { return true; });
    impl_->falling.clear();
    impl_->fallingObjects.clear();
    impl_->pending = 0;
}

}  // namespace engine
