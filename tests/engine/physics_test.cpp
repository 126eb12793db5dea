#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using engine::Vec2;

class PhysicsTest : public jftest::EngineTest {
protected:
    engine::Object& fruit(const std::string& name, Vec2 at, float size = 0.5f) {
        engine::Object& o = scene.create(name);
        o.setPosition({at.x, at.y, 0});
        o.setSprite({"apple", {size, size}}, engine::kShown, 2);
        return o;
    }
    // A static floor: its top edge at `top`.
    engine::Object& floor(const std::string& name, float top, float width = 4, float x = 0) {
        engine::Object& o = scene.create(name);
        o.setPosition({x, top - 0.25f, 0});
        o.setCollider({.size = {width, 0.5f}, .solid = true});
        return o;
    }
    engine::Physics& physics() { return engine.physics(); }
};

TEST_F(PhysicsTest, FruitFallsAndLandsOnASolidCollider) {
    floor("tankFloor", -2);
    engine::Object& apple = fruit("apple1", {0, 1});
    steps(1);
    EXPECT_NEAR(apple.position().y, 1, 1e-6f);  // nothing moves before it has a body
    physics().addFallingBody(apple);
    physics().addFallingBody(apple);  // a second call does nothing
    ASSERT_EQ(engine.events().ofType("body").size(), 1u);
    EXPECT_EQ(engine.events().ofType("body")[0].fields["name"], "apple1");

    advance(0.3);
    EXPECT_LT(apple.position().y, 1 - 0.3f);  // about g t^2 / 2 = 0.44 down
    EXPECT_LT(physics().velocity(apple).y, -2);

    advance(3);
    EXPECT_NEAR(apple.position().y, -2 + 0.25f, 0.03f);  // resting on the floor's top
    EXPECT_NEAR(physics().velocity(apple).y, 0, 0.05f);
}

TEST_F(PhysicsTest, OnlyEnabledSolidCollidersStopBodies) {
    struct Case {
        const char* what;
        bool solid, enabled, active;
        bool stops;
    };
    const Case cases[] = {
        {"solid", true, true, true, true},
        {"not solid (only pressable)", false, true, true, false},
        {"disabled", true, false, true, false},
        {"inactive", true, true, false, false},
    };
    float x = -4;
    for (const Case& c : cases) {
        engine::Object& f = scene.create(std::string("floor ") + c.what);
        f.setPosition({x, -1.25f, 0});
        f.setCollider({.size = {1, 0.5f}, .enabled = c.enabled, .solid = c.solid});
        f.setActive(c.active);
        physics().addFallingBody(fruit(std::string("fruit ") + c.what, {x, 0}));
        x += 2.5f;
    }
    advance(2);
    for (const Case& c : cases) {
        float y = scene.find(std::string("fruit ") + c.what).position().y;
        if (c.stops)
            EXPECT_NEAR(y, -0.75f, 0.03f) << c.what;
        else
            EXPECT_LT(y, -5) << c.what;
    }
}

TEST_F(PhysicsTest, BodiesPileUpOnEachOther) {
    floor("tankFloor", -2, 0.6f);
    physics().addFallingBody(fruit("a", {0, 0}));
    physics().addFallingBody(fruit("b", {0, 1}));
    advance(3);
    EXPECT_NEAR(scene.find("a").position().y, -1.75f, 0.03f);
    EXPECT_NEAR(scene.find("b").position().y, -1.25f, 0.05f);
}

// A round collider falls as a disc: dropped a little off the top of another,
// it rolls down beside it instead of standing on it as a box does, and
// comes to rest; a box stays stacked. The collider need not take presses.
TEST_F(PhysicsTest, RoundBodiesRollOffWhatTheyLandOnAndComeToRest) {
    for (bool round : {false, true}) {
        SCOPED_TRACE(round ? "round" : "box");
        std::string a = round ? "roundA" : "boxA", b = round ? "roundB" : "boxB";
        floor(a + "Floor", -2, 3, round ? 10 : -10);
        float x = round ? 10 : -10;
        for (const auto& [name, at] : {std::pair{a, Vec2{x, -1.7f}}, std::pair{b, Vec2{x + 0.06f, -0.9f}}}) {
            engine::Object& o = fruit(name, at);
            o.setCollider({.size = {0.5f, 0.5f}, .enabled = false, .round = round});
            physics().addFallingBody(o);
        }
        advance(4);
        const engine::Object& top = scene.find(b);
        if (round) {
            EXPECT_NEAR(top.position().y, -2 + 0.25f, 0.03f) << "it rolled down beside the other";
            EXPECT_GT(std::abs(top.position().x - x), 0.45f);
        } else {
            EXPECT_NEAR(top.position().y, -1.25f, 0.05f) << "a box stays on top";
        }
        EXPECT_LT(std::hypot(physics().velocity(top).x, physics().velocity(top).y), 0.05f) << "at rest";
    }
}

TEST_F(PhysicsTest, ColliderBoxIsTheBodyShapeAndScalesWithTheObject) {
    floor("tankFloor", -2);
    engine::Object& piece = scene.create("piece");
    piece.setLocalScale({2, 2, 1});
    piece.setCollider({.size = {0.4f, 0.3f}});
    physics().addFallingBody(piece);
    advance(3);
    EXPECT_NEAR(piece.position().y, -2 + 0.3f, 0.03f);  // half of 0.3 * 2
}

TEST_F(PhysicsTest, SolidFollowsItsObject) {
    engine::Object& basket = floor("basketBottom", -1);
    engine::Object& apple = fruit("apple1", {3, 1});
    physics().addFallingBody(apple);
    basket.setPosition({3, -1.25f, 0});  // moved under the falling fruit
    advance(2);
    EXPECT_NEAR(apple.position().y, -0.75f, 0.03f);
}

// Bodies at rest sleep (long runs cost little), and wake when what holds
// them up moves, is switched off, or is itself carried off.
TEST_F(PhysicsTest, RestingBodiesWakeWhenTheirSupportGoes) {
    struct Case {
        const char* what;
        void (*takeAway)(engine::Object& floor, engine::Object& lower);
    };
    const Case cases[] = {
        {"the floor slides away", [](engine::Object& f, engine::Object&) { f.setPosition(f.position() + engine::Vec3{3, 0, 0}); }},
        {"the floor is switched off", [](engine::Object& f, engine::Object&) { f.collider()->setEnabled(false); }},
        {"the floor's object goes inactive", [](engine::Object& f, engine::Object&) { f.setActive(false); }},
        {"the fruit under it is carried off", [](engine::Object&, engine::Object& l) { l.setPosition(l.position() + engine::Vec3{3, 0, 0}); }},
    };
    // Side by side, far enough apart not to touch.
    struct Stack {
        engine::Object *floor, *lower, *upper;
    };
    std::vector<Stack> stacks;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        float x = 10.0f * float(i);
        std::string n = std::to_string(i);
        Stack s{&floor("floor" + n, -2, 0.6f, x), &fruit("lower" + n, {x, -1.5f}), &fruit("upper" + n, {x, -1})};
        physics().addFallingBody(*s.lower);
        physics().addFallingBody(*s.upper);
        stacks.push_back(s);
    }
    advance(5);  // long enough to fall asleep
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(stacks[i].upper->position().y, -1.25f, 0.05f) << cases[i].what;
        cases[i].takeAway(*stacks[i].floor, *stacks[i].lower);
    }
    advance(1);
    // Down to the floor where the fruit under it went, past it where the floor went.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_LT(stacks[i].upper->position().y, -1.6f) << cases[i].what;
}

TEST_F(PhysicsTest, ObjectMovedFromOutsideTakesItsBodyAlong) {
    engine::Object& piece = fruit("piece", {0, 0});
    physics().addFallingBody(piece);
    advance(0.5);
    // A tween or a carrying parent puts it somewhere else: the body goes too, at rest.
    piece.setPosition({2, 3, 0});
    steps(1);
    EXPECT_NEAR(piece.position().x, 2, 1e-4f);
    EXPECT_GT(piece.position().y, 2.99f);
    EXPECT_LT(piece.position().y, 3);
    EXPECT_LT(physics().velocity(piece).y, 0);
}

TEST_F(PhysicsTest, DestroyedObjectsAndEndedScenesForgetTheirBodies) {
    floor("tankFloor", -2);
    engine::Object& a = fruit("a", {0, 0});
    engine::Object& b = fruit("b", {1, 0});
    physics().addFallingBody(a);
    physics().addFallingBody(b);
    steps(5);
    EXPECT_EQ(physics().bodyCount(), 3u) << "two fruits and the floor";
    scene.destroy(a);
    steps(2);
    EXPECT_EQ(physics().bodyCount(), 2u);
    advance(2);
    EXPECT_NEAR(b.position().y, -1.75f, 0.03f);

    engine::Scene& next = engine.startEmptyScene(2, "Next");
    EXPECT_EQ(physics().bodyCount(), 0u);
    engine::Object& c = next.create("c");
    c.setSprite({"apple", {0.5f, 0.5f}}, engine::kShown, 0);
    physics().addFallingBody(c);
    advance(1);
    EXPECT_LT(c.position().y, -3);  // no floor left over from the old scene
}

// Appended, not "stem" + std::string: g++ 12 takes that for an overlapping copy (-Wrestrict).
std::string numbered(const char* stem, int i) {
    std::string name = stem;
    name += std::to_string(i);
    return name;
}

// The same set-up gives bit-identical positions, run after run, wherever the
// heap puts the objects: `pad` changes their addresses (and so any order that
// follows them), not the scene. Solids leave and bodies join after them, which
// is where an address-dependent order would show.
TEST(Physics, RepeatsExactlyWhereverTheHeapPutsTheObjects) {
    auto run = [](int pad) {
        jftest::NullPlatform platform;
        engine::Engine e{engine::EngineConfig{}, platform};
        engine::Scene& s = e.startEmptyScene(2, "WashFruits");
        std::vector<std::vector<char>> padding;
        auto spread = [&](int i) { padding.emplace_back(std::size_t(pad * (37 * i % 11 + 1) * 48)); };
        engine::Object& tank = s.create("tank");
        tank.setPosition({0, -2, 0});
        tank.setLocalEuler({0, 0, 5});
        tank.setCollider({.size = {3, 0.3f}, .solid = true});
        std::vector<engine::Object*> shelves, fruits;
        for (int i = 0; i < 8; ++i) {
            spread(i);
            engine::Object& shelf = s.create(numbered("shelf", i));
            shelf.setPosition({-1.4f + 0.4f * i, -0.5f + 0.1f * (i % 3), 0});
            shelf.setCollider({.size = {0.35f, 0.1f}, .solid = true});
            shelves.push_back(&shelf);
        }
        for (int i = 0; i < 12; ++i) {
            spread(i + 8);
            engine::Object& f = s.create(numbered("f", i));
            f.setPosition({-1 + 0.19f * i, 1 + 0.3f * i, 0});
            f.setCollider({.size = {0.4f, 0.4f}});
            fruits.push_back(&f);
        }
        std::vector<float> trace;
        for (int frame = 0; frame < 300; ++frame) {
            if (frame == 20)
                for (int i = 0; i < 8; i += 2) shelves[std::size_t(i)]->collider()->setEnabled(false);
            if (frame % 10 == 0 && frame / 10 < 12) e.physics().addFallingBody(*fruits[std::size_t(frame / 10)]);
            e.step(1.0f / 60);
        }
        for (engine::Object* f : fruits) {
            trace.push_back(f->position().x);
            trace.push_back(f->position().y);
            trace.push_back(f->euler().z);
        }
        return trace;
    };
    std::vector<float> first = run(0);
    for (int pad : {0, 1, 3, 7}) {
        std::vector<float> again = run(pad);
        ASSERT_EQ(first.size(), again.size());
        EXPECT_EQ(std::memcmp(first.data(), again.data(), first.size() * sizeof(float)), 0) << "padding " << pad;
    }
}

}  // namespace
