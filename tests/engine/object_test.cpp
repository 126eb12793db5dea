/*
 * Checks how objects in a scene keep their place, activity, names and components as the tree
 * around them changes. Tests build objects in the fixture's scene, run frames with steps where
 * timing matters, and compare the results with the objects' state and often with the engine's
 * event log. Destroying and removing work in two stages: lookups stop finding the thing at once,
 * and it is really taken away by the end of the frame. Tests of these therefore look both before
 * and after a step.
 */
#include <cmath>

#include "tests/engine/core_fixture.h"

namespace {

using engine::MissingObject;
using engine::Object;
using engine::Vec3;
using jftest::expectNear;

class ObjectTest : public jftest::EngineTest {};

struct Placement {
    Vec3 position, euler, scale;
};

// Position and rotation are set in world space but scale is local, so under a scaled parent the
// world scale also includes the parent's.
void place(Object& o, const Placement& p) {
    o.setPosition(p.position);
    o.setEuler(p.euler);
    o.setLocalScale(p.scale);
}

// Making an object the child of another, and back to the root, keeps where it is in the world.
TEST_F(ObjectTest, ReparentingKeepsTheWorldTransform) {
    // From no change at all, through a shift and a quarter turn, to uneven scaling with rotation
    // and a half turn with shrinking.
    const Placement parents[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},     {{3, -2, 1}, {0, 0, 0}, {1, 1, 1}},
        {{1, 1, 0}, {0, 0, 90}, {1, 1, 1}},    {{-2, 0.5f, 0}, {0, 0, -37}, {2, 0.5f, 1}},
        {{0.3f, 0, 0}, {0, 0, 180}, {0.8f, 0.8f, 1}},
    };
    const Placement child{{1.5f, -0.75f, 0}, {0, 0, 20}, {0.6f, 0.6f, 1}};
    for (const Placement& pp : parents) {
        Object& parent = scene.create("parent");
        Object& grand = scene.create("grand");
        // A turned and scaled grandparent makes the conversion go through two levels, not just the
        // direct parent.
        place(grand, {{1, 2, 0}, {0, 0, 30}, {1.5f, 1.5f, 1}});
        parent.setParent(&grand);
        place(parent, pp);
        Object& o = scene.create("child");
        place(o, child);

        o.setParent(&parent);
        EXPECT_EQ(o.parent(), &parent);
        expectNear(o.position(), child.position, 1e-4f);
        EXPECT_NEAR(o.euler().z, child.euler.z, 1e-3);
        expectNear(o.worldScale(), child.scale, 1e-5f);

        o.setParent(nullptr);
        expectNear(o.position(), child.position, 1e-4f);
        // At the root, local and world values are the same, so both must match the original
        // placement.
        expectNear(o.localPosition(), child.position, 1e-4f);
        EXPECT_NEAR(o.euler().z, child.euler.z, 1e-3);
        expectNear(o.localScale(), child.scale, 1e-5f);
    }
    // Each round sets a parent three times: parent under grand, child under parent, and child back
    // to the root. Five rounds log 15 events.
    EXPECT_EQ(engine.events().ofType("parent").size(), 3 * std::size(parents));
}

TEST_F(ObjectTest, ChildFollowsItsParent) {
    Object& parent = scene.create("parent");
    Object& o = scene.create("child", "", &parent);
    o.setLocalPosition({1, 0, 0});
    // The child's local (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and shifted by
    // (1, 1), which gives (1, 3).
    place(parent, {{1, 1, 0}, {0, 0, 90}, {2, 2, 1}});
    expectNear(o.position(), {1, 3, 0});
    EXPECT_FLOAT_EQ(o.euler().z, 90);
    // The way back: the origin less (1, 1) is (-1, -1), turned by -90 degrees it is (-1, 1), and
    // halved it is (-0.5, 0.5).
    o.setPosition({0, 0, 0});
    expectNear(o.localPosition(), {-0.5f, 0.5f, 0}, 1e-5f);
}

TEST_F(ObjectTest, ReparentingEdgeCases) {
    Object& a = scene.create("a");
    Object& b = scene.create("b", "", &a);
    // Under a parent collapsed to scale 0 (hidden) the child lands on the parent, never on NaN.
    Object& hidden = scene.create("hidden");
    hidden.setPosition({2, 2, 0});
    hidden.setLocalScale({0, 0, 0});
    Object& c = scene.create("c");
    c.setPosition({5, 5, 0});
    // Turning a world position into a local one divides by the parent's scale, which is zero here.
    c.setParent(&hidden);
    Vec3 p = c.position();
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(c.localScale().x));
    // A parent inside the object's own subtree is refused.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    // The refused cycle logs exactly one error, so moving a child under the collapsed parent
    // logged none.
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(ObjectTest, DeactivatingAParentHidesItsChildren) {
    Object& parent = scene.create("parent");
    Object& child = scene.create("child", "", &parent);
    Object& grandchild = scene.create("grandchild", "", &child);
    auto& probe = grandchild.addComponent<jftest::Probe>();
    steps(2);
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_FALSE(grandchild.activeInHierarchy());
    // An object's own flag is untouched by its parent's, which is how the tree comes back as it
    // was.
    EXPECT_TRUE(grandchild.activeSelf());
    steps(3);
    parent.setActive(true);
    steps(1);
    // Frames 1 and 2 give two updates, frames 3 to 5 none, and frame 6 the third. Awake and start
    // do not run again when the object comes back.
    EXPECT_EQ(probe.names(), (std::vector<std::string>{"awake", "start", "update", "update", "update"}));
    EXPECT_EQ(probe.marks.back().frame, 6u);
    auto active = engine.events().ofType("active");
    // Only the object that was switched logs an event, once for off and once for on; its
    // descendants log none.
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0].fields["name"], "parent");
    EXPECT_EQ(active[0].fields["active"], false);
    // Objects are found whether active or not.
    child.setActive(false);
    EXPECT_EQ(scene.tryFind("grandchild"), &grandchild);
}

TEST_F(ObjectTest, FindByExactNameAndByTag) {
    Object& apple = scene.create("apple1", "apples");
    Object& other = scene.create("apple2", "apples");
    scene.create("orange1", "oranges");
    EXPECT_EQ(&scene.find("apple1"), &apple);
    EXPECT_EQ(scene.tryFind("Apple1"), nullptr);
    EXPECT_EQ(scene.tryFind("apple"), nullptr);
    // Matches come in the order the objects were created.
    EXPECT_EQ(scene.findWithTag("apples"), (std::vector<Object*>{&apple, &other}));
    EXPECT_TRUE(scene.findWithTag("pears").empty());
    try {
        // Unlike tryFind, which returns null, find throws, and the exception carries the name
        // asked for.
        scene.find("pear1");
        FAIL() << "no throw";
    } catch (const MissingObject& e) {
        EXPECT_EQ(e.name, "pear1");
    }
}

TEST_F(ObjectTest, DestroyingRemovesTheChildren) {
    Object& root = scene.create("root");
    Object& box = scene.create("box", "boxes", &root);
    Object& jar = scene.create("jar", "jars", &box);
    scene.create("sibling", "", &root);
    jar.addComponent<jftest::Probe>();
    // Gives the jar a running tween, which must go when its object does.
    engine.tweens().move(jar, {.x = 1});
    steps(1);
    scene.destroy(box);
    scene.destroy(jar);  // already going: no second event
    EXPECT_EQ(scene.tryFind("box"), nullptr);
    EXPECT_EQ(scene.tryFind("jar"), nullptr);
    EXPECT_TRUE(scene.findWithTag("jars").empty());
    steps(1);
    // The parent's list of children is checked only after a step, when the destroyed ones have
    // been taken out.
    EXPECT_EQ(root.children().size(), 1u);
    EXPECT_EQ(root.children()[0]->name(), "sibling");
    EXPECT_EQ(scene.objects().size(), 2u);
    EXPECT_EQ(engine.tweens().size(), 0u);
    auto destroyed = engine.events().ofType("destroy");
    // One event stands for the whole subtree and names its top object; the jar inside gets none of
    // its own.
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].fields["name"], "box");
}

// Tells when it is deleted, to show when removal takes effect.
class Tracked : public jftest::Probe {
public:
    // Both pointers refer to variables in the test body, while the scene belongs to the fixture
    // and outlives them. A Tracked must therefore be deleted before its test returns.
    Tracked(bool* deleted, std::vector<std::string>* lastWords = nullptr) : deleted_(deleted), lastWords_(lastWords) {}
    ~Tracked() override {
        *deleted_ = true;
        // The hooks are copied out here because the probe's own record dies with it.
        if (lastWords_) *lastWords_ = names();
    }
    std::string_view typeName() const override { return "Tracked"; }

private:
    bool* deleted_;
    std::vector<std::string>* lastWords_;
};

TEST_F(ObjectTest, RemovalTakesEffectAtTheEndOfTheFrame) {
    Object& o = scene.create("o");
    auto& remover = o.addComponent<jftest::Probe>();
    bool deleted = false;
    auto& doomed = o.addComponent<Tracked>(&deleted);
    doomed.invoke("ping", 0);
    steps(1);
    bool aliveDuringFrame = false;
    remover.onUpdate = [&] {
        o.removeComponent(doomed);
        o.removeComponent(doomed);  // twice: one event
        EXPECT_EQ(o.getComponent<Tracked>(), nullptr);
        aliveDuringFrame = !deleted && doomed.removed();
        // Clears the hook so that it acts in one frame only. It comes last, as clearing may
        // destroy the lambda's captures.
        remover.onUpdate = nullptr;
    };
    steps(1);
    EXPECT_TRUE(aliveDuringFrame);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(o.components().size(), 1u);
    auto events = engine.events().ofType("component");
    // Two additions and one removal, so the removal is at index 2 and the repeated call added
    // nothing.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].fields["type"], "Tracked");
    EXPECT_EQ(events[2].fields["action"], "removed");
    // No delayed call may stay queued for a component that has been deleted.
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
}

// A component removed earlier in the frame gets no more hooks, even its update that same frame.
TEST_F(ObjectTest, RemovedComponentGetsNoMoreHooks) {
    Object& o = scene.create("o");
    auto& first = o.addComponent<jftest::Probe>();
    bool deleted = false;
    std::vector<std::string> hooks;
    auto& second = o.addComponent<Tracked>(&deleted, &hooks);
    steps(1);
    // The first component updates before the second, so the removal comes just ahead of the second
    // one's turn in the same frame.
    first.onUpdate = [&] {
        o.removeComponent(second);
        first.onUpdate = nullptr;
    };
    second.invoke("ping", 0);
    steps(1);
    ASSERT_TRUE(deleted);
    // The single update is from the first step. The second step adds neither an update nor the
    // ping that was due.
    EXPECT_EQ(hooks, (std::vector<std::string>{"awake", "start", "update"}));
}

}  // namespace
