// The drag controller's rules on small hand-built scenes: what a press, a
// drop and a release do to the held object, per scene and per object.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/data/component_registry.h"
#include "game/interaction/drag.h"
#include "game/interaction/stage.h"
#include "game/register.h"
#include "tests/game/stage_fixture.h"

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

// The drag rules of the real stage of that name; none for a name that is no stage.
game::DragRules rulesOf(const std::string& stage) {
    // The stage is created on its own, outside a scene, just to read its configuration. The rules
    // are returned by value, so they outlive the temporary component. For a name that yields no
    // component the cast gets a null pointer and gives null, which selects the empty rules.
    engine::ComponentRegistry registry;
    game::registerGameComponents(registry);
    auto made = registry.create(stage);
    auto* s = dynamic_cast<game::StageScript*>(made.get());
    return s ? s->config().drags : game::DragRules{};
}

// The stage of each scene the rules are tried in.
std::string stageOfScene(int index) {
    switch (index) {
        case 1: return "SelectFruits";
        case 4: return "CuttingFruits";
        case 5: return "MixingIngredients";
        case 8: return "JarPacking";
        case 9: return "LoadingScene";
        // Scene 7 in the tables below ends up here: the empty name makes the rig leave out the
        // stage, so nothing is ruled there.
        default: return "";
    }
}

// Stands in for a stage script with the real stage's drag rules: records the
// operations and sequences the controller reaches, and plays no opening.
class Recorder : public game::StageScript {
public:
    explicit Recorder(game::DragRules rules) : StageScript({.drags = std::move(rules)}) {}
    std::string_view typeName() const override { return "Recorder"; }
    void start() override {}
    void answer(const std::vector<std::string>& operations) {
        // Each callback holds its own copy of the name, because `op` refers into the caller's
        // list, which may be a temporary that is gone by the time the controller calls.
        for (const auto& op : operations) expose(op, [this, op] { calls.push_back(op); });
    }
    void answerSequence(const std::string& name) {
        exposeSequence(name, [this, name] { return record(name); });
    }
    // One log, in call order, for both kinds: an operation leaves its bare name, a sequence its
    // name followed by " begun".
    std::vector<std::string> calls;

protected:
    void opening() override {}

private:
    // The name is taken by value so that the coroutine frame owns it; a reference could dangle if
    // the body runs after the call that made the sequence has returned.
    engine::Sequence record(std::string name) {
        // Written from inside the body, so the entry shows that the sequence really ran and was
        // not merely looked up.
        calls.push_back(name + " begun");
        co_return;
    }
};

// Differs from the orders the rules set (2, 3, 4, 5, 10 and 11), so a 7 read back means that no
// rule touched the object's order.
constexpr int kBaseOrder = 7;
const Vec2 kStart{-3, 0};
const Vec2 kZoneCentre{3, 0};
const Vec2 kZoneSize{2, 2};

// A scene of one build index holding the sounds, hints, layers and zones the
// rules name, and a stand-in for its stage (none in a scene without drags).
struct Rig {
    explicit Rig(int index) : h(stagetest::withGame()) {
        const std::string stageName = stageOfScene(index);
        engine::Scene& scene = h.engine().startEmptyScene(index, stageName);
        // The recorder sits on an object with the real stage's name, which is how `stage()` finds
        // it again.
        if (!stageName.empty()) scene.create(stageName).addComponent<Recorder>(rulesOf(stageName));
        for (const char* s : {"pick", "drop"}) scene.create(s).setSound({.clip = s});
        // Hints start hidden, so an alpha of 1 seen later can only come from the press.
        for (const char* hint : {"indication1", "indication2", "indication3"}) sprite(hint, "", {0, 2.5f}, {0.5f, 0.5f}, 5).sprite()->setColour(engine::kHidden);
        for (const char* layer : {"sugarLayer", "waterLayer", "lemonLayer"}) sprite(layer, "", {0, -2.5f}, {0.2f, 0.2f}, 1);
        // The zones stand in a column at x 3, with centres at y 0, -4 and -8. Each is 2 high,
        // which leaves a gap of 2 between neighbours, so a point is never in two zones at once.
        for (int i = 1; i <= 3; ++i) sprite("rect" + std::to_string(i), "", {kZoneCentre.x, kZoneCentre.y - 4.0f * (i - 1)}, kZoneSize, 0);
        h.step();
    }

    Object& sprite(const std::string& name, const std::string& tag, Vec2 at, Vec2 size, int order) {
        Object& o = h.engine().scene().create(name, tag);
        o.setSprite({.name = "apple", .size = size}, engine::kShown, order);
        o.setPosition({at.x, at.y, 0});
        return o;
    }
    // The held object: offset depth, a smaller scale and a running pulse, so a press shows its changes.
    Object& held(const std::string& name, const std::string& tag, bool testDrag = false) {
        Object& o = sprite(name, tag, kStart, {0.6f, 0.6f}, kBaseOrder);
        o.setCollider({.size = {0.6f, 0.6f}});
        // Replaces the depth 0 that `sprite()` gave. The tests tell a drag, which keeps 0.3, from
        // a release, which sets 0, by this value.
        o.setPosition({kStart.x, kStart.y, 0.3f});
        o.setLocalScale({0.8f, 0.8f, 1});
        // The pulse loops without end, so one running tween is the normal count for an object at
        // rest, and 0 means that it was paused.
        h.engine().tweens().scale(o, {.x = 0.9f, .y = 0.9f}, {.time = 0.5, .loop = engine::LoopType::PingPong});
        if (testDrag)
            o.addComponent<game::TestDrag1>();
        else
            o.addComponent<game::Drag>();
        // The controller gets a frame to start in before the caller looks at it; the multi-touch
        // test reads the input state straight after this call.
        h.step();
        return o;
    }
    Recorder& stage(const std::string& name, const std::vector<std::string>& operations) {
        Recorder* r = h.engine().scene().find(name).getComponent<Recorder>();
        EXPECT_NE(r, nullptr) << name << " is not this scene's stage";
        r->answer(operations);
        return *r;
    }
    // Presses the object's centre and moves the finger to `to`, frame by frame.
    void pickAndMove(Object& o, Vec2 to) {
        // The press gets a frame of its own before the finger moves, so that pick-up happens at
        // the object's resting place. The finger is still down on return; a test that wants a
        // release must do it itself.
        h.press(o.position().xy());
        h.step();
        h.move(to);
        h.step(2);
    }
    int order(std::string_view name) { return h.scene().find(name).sprite()->order(); }
    float alpha(std::string_view name) { return h.scene().find(name).sprite()->colour().a; }
    int sounds(std::string_view name, std::size_t mark) { return static_cast<int>(h.find("sound", {{"name", name}}, mark).size()); }

    headless::Harness h;
};

struct HoldCase {
    int scene;
    std::string name, tag;
    // Sprite order while held and after letting go. The second is a value the rule sets, not the
    // order from before the press: apple1 goes from 7 to 10 and then to 2.
    int pressOrder, releaseOrder;
    std::string hint;  // empty: no rule takes the object
    std::string layer = {};
    // The defaults equal the order the rig gives its layers, and they are only checked when
    // `layer` is named.
    int layerPress = 1, layerRelease = 1;
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << "scene " << c.scene << ' ' << c.name; }

// Test names such as scene1_apple1; the tables keep each scene's object names unique.
template <typename Case>
std::string sceneAndName(const testing::TestParamInfo<Case>& info) {
    return "scene" + std::to_string(info.param.scene) + "_" + info.param.name;
}

class HeldAndLetGo : public testing::TestWithParam<HoldCase> {};

TEST_P(HeldAndLetGo, FollowsTheFingerThenReturnsWithItsRestingLook) {
    const HoldCase& c = GetParam();
    Rig rig(c.scene);
    Object& o = rig.held(c.name, c.tag);
    const bool ruled = !c.hint.empty();
    std::size_t mark = rig.h.mark();

    // This point is left of the zones, which begin at x 2, so the object is held but never dropped
    // into one.
    rig.pickAndMove(o, {-1, 2});
    EXPECT_NEAR(o.position().x, -1, 0.02);
    EXPECT_NEAR(o.position().y, 2, 0.02);
    EXPECT_FLOAT_EQ(o.position().z, 0.3f) << "the drag keeps the depth";
    EXPECT_EQ(rig.sounds("pick", mark), 1);
    EXPECT_EQ(rig.order(c.name), c.pressOrder);
    if (!c.layer.empty()) { EXPECT_EQ(rig.order(c.layer), c.layerPress); }
    if (ruled) {
        EXPECT_EQ(rig.alpha(c.hint), 1);
        EXPECT_EQ(o.localScale(), (Vec3{1, 1, 0}));
        EXPECT_EQ(rig.h.engine().tweens().countRunning(o), 0) << "the pulse pauses while held";
    } else {
        // With no rule for the object, the press still moves it and plays "pick" but leaves its
        // pulse running.
        EXPECT_EQ(rig.h.engine().tweens().countRunning(o), 1);
    }

    rig.h.release();
    rig.h.step();
    EXPECT_EQ(o.position(), (Vec3{kStart.x, kStart.y, 0})) << "back where it was picked up, at depth 0";
    EXPECT_EQ(rig.sounds("drop", mark), 1);
    EXPECT_EQ(rig.order(c.name), c.releaseOrder);
    if (!c.layer.empty()) { EXPECT_EQ(rig.order(c.layer), c.layerRelease); }
    if (ruled) { EXPECT_EQ(rig.alpha(c.hint), 0); }
    // Exactly one tween: a second pulse started on top of the paused one would also be caught once
    // both ran.
    EXPECT_EQ(rig.h.engine().tweens().countRunning(o), 1) << "the pulse resumes";
    EXPECT_NE(o.getComponent<game::Drag>(), nullptr) << "still on offer";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HeldAndLetGo,
    testing::Values(HoldCase{1, "apple1", "apples", 10, 2, "indication1"},
                    HoldCase{1, "orange2", "oranges", 10, 2, "indication2"},
                    HoldCase{1, "strawbery3", "strawbery", 10, 2, "indication3"},
                    HoldCase{4, "orange1", "oranges", 10, 2, "indication1"},
                    HoldCase{5, "basketApple", "baskets", kBaseOrder, kBaseOrder, "indication1"},
                    HoldCase{5, "sugarPot", "", 10, 4, "indication1", "sugarLayer", 11, 5},
                    HoldCase{5, "glassLemon", "", 10, 4, "indication1", "lemonLayer", 11, 5},
                    HoldCase{8, "jar3", "jars", 10, 2, "indication1"},
                    HoldCase{9, "Box2", "boxes", 10, 3, "indication2"},
                    HoldCase{7, "thing", "", kBaseOrder, kBaseOrder, ""}),
    sceneAndName<HoldCase>);

struct DropCase {
    int scene;
    // `call` is the operation the stage must receive. It is often the object's own name, but jars
    // and boxes share one operation for the whole group.
    std::string stage, name, tag, zone, call;
    int dropOrder;
    std::string hint;
    std::string layer = {};
    int layerOrder = 1;
};

std::vector<DropCase> dropCases() {
    std::vector<DropCase> out{
        {1, "SelectFruits", "apple3", "apples", "rect1", "apple3", 2, "indication1"},
        {1, "SelectFruits", "orange4", "oranges", "rect2", "orange4", 2, "indication2"},
        {1, "SelectFruits", "strawbery1", "strawbery", "rect3", "strawbery1", 2, "indication3"},
        {5, "MixingIngredients", "basketOrange", "baskets", "rect1", "basketOrange", kBaseOrder, "indication1"},
        {5, "MixingIngredients", "glassWater", "", "rect1", "glassWater", 4, "indication1", "waterLayer", 5},
        {8, "JarPacking", "jar7", "jars", "rect1", "placeJars", 10, "indication1"},  // keeps its raised order
        {9, "LoadingScene", "Box1", "boxes", "rect1", "placeBoxes", 10, "indication2"},
    };
    // In the cutting scene every fruit calls the operation with its own name.
    for (std::string kind : {"apple", "orange", "strawbery"})
        for (int i = 1; i <= 4; ++i) {
            // Tags are plural for apples and oranges, while the third kind uses the same word for
            // its tag and its names.
            std::string tag = kind == "strawbery" ? kind : kind + "s";
            // Unlike scene 1, where each kind has its own zone, all three kinds go to rect1 here
            // and show the same hint.
            out.push_back({4, "CuttingFruits", kind + std::to_string(i), tag, "rect1", kind + std::to_string(i), 2, "indication1"});
        }
    return out;
}

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << "scene " << c.scene << ' ' << c.name << " into " << c.zone << " calls " << c.stage << '.' << c.call;
}

class Dropped : public testing::TestWithParam<DropCase> {};

TEST_P(Dropped, EnteringItsZoneHandsItToTheStageWhileTheFingerIsDown) {
    const DropCase& c = GetParam();
    Rig rig(c.scene);
    // The extra operation "other" is there to be left alone; a call to it would show up in the
    // log.
    Recorder& stage = rig.stage(c.stage, {c.call, "other"});
    Object& o = rig.held(c.name, c.tag);
    // Read from the zone itself, since rect2 and rect3 lie below `kZoneCentre`.
    Vec2 zone = rig.h.scene().find(c.zone).sprite()->bounds().centre();

    rig.pickAndMove(o, zone);
    // The finger rests in the zone for two frames, yet one call is logged: the controller is
    // removed on the drop, so the second frame cannot hand the object over again.
    EXPECT_EQ(stage.calls, std::vector<std::string>{c.call});
    EXPECT_EQ(o.getComponent<game::Drag>(), nullptr);
    EXPECT_EQ(rig.order(c.name), c.dropOrder);
    if (!c.layer.empty()) { EXPECT_EQ(rig.order(c.layer), c.layerOrder); }
    EXPECT_EQ(rig.alpha(c.hint), 0);
    EXPECT_EQ(rig.h.engine().tweens().countRunning(o), 0) << "the paused pulse stays paused";

    // Lifting the finger afterwards neither plays "drop" nor moves the object back.
    std::size_t mark = rig.h.mark();
    Vec3 there = o.position();
    rig.h.release();
    rig.h.step(2);
    EXPECT_EQ(rig.sounds("drop", mark), 0);
    EXPECT_EQ(o.position(), there);
    EXPECT_EQ(stage.calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rules, Dropped, testing::ValuesIn(dropCases()), sceneAndName<DropCase>);

TEST(DragZones, AFruitOverAnotherKindsZoneStaysInTheFinger) {
    Rig rig(1);
    Recorder& stage = rig.stage("SelectFruits", {"orange1"});
    Object& orange = rig.held("orange1", "oranges");
    Vec2 start = orange.position().xy();
    rig.pickAndMove(orange, rig.h.scene().find("rect1").sprite()->bounds().centre());
    // Given as a single move because rect2, the orange's own zone, lies between the other two; a
    // stop on the way could drop the fruit there.
    rig.h.move(rig.h.scene().find("rect3").sprite()->bounds().centre());
    rig.h.step(2);
    EXPECT_TRUE(stage.calls.empty());
    EXPECT_NE(orange.getComponent<game::Drag>(), nullptr);
    rig.h.release();
    rig.h.step();
    EXPECT_EQ(orange.position().xy(), start);
}

TEST(DragZones, OnTheEdgeIsOutsideOneStepFurtherIsInside) {
    Rig rig(1);
    Recorder& stage = rig.stage("SelectFruits", {"apple1"});
    Object& apple = rig.held("apple1", "apples");
    Object& zone = rig.h.scene().find("rect1");
    const Vec2 finger{0, 0};
    rig.pickAndMove(apple, finger);
    // Taken from the apple rather than the finger, because the edge has to match the exact float
    // the controller compares.
    const float x = apple.position().x;
    // Slide the zone until its left edge is exactly where the apple is.
    Vec3 p = zone.position();
    // Half the zone's width to the right of the apple puts the left edge at about x, but rounding
    // in the bounds can leave it slightly off.
    p.x = x + kZoneSize.x / 2;
    for (int i = 0; i < 64 && zone.sprite()->bounds().min.x != x; ++i) {
        // Moves the centre by the smallest float step, right if the edge is short of the apple and
        // left if it is past it, until both are equal. The 64 tries bound the loop, and the
        // assertion below stops the test if they were not enough.
        p.x = std::nextafter(p.x, zone.sprite()->bounds().min.x < x ? 100.0f : -100.0f);
        zone.setPosition(p);
    }
    ASSERT_EQ(zone.sprite()->bounds().min.x, x);
    // The finger is sent to the same point again, so that the drag is handled with the zone in its
    // new place.
    rig.h.move(finger);
    rig.h.step(2);
    EXPECT_TRUE(stage.calls.empty()) << "a point on the edge is outside";
    // One pixel expressed in world units, enough to carry the apple over the left edge.
    rig.h.move({finger.x + 1 / engine::kPixelsPerUnit, finger.y});
    rig.h.step();
    EXPECT_EQ(stage.calls, std::vector<std::string>{"apple1"});
}

TEST(DragController, MultiTouchGoesOffWhenDragStartsAndAtEachPressForTestDrag) {
    Rig rig(7);
    rig.h.engine().input().setMultiTouch(true);
    Object& a = rig.held("plain", "", true);
    EXPECT_TRUE(rig.h.engine().input().multiTouch()) << "TestDrag1 waits for a press";
    rig.pickAndMove(a, {0, 1});
    EXPECT_FALSE(rig.h.engine().input().multiTouch());
    rig.h.release();
    rig.h.step();

    // Switched on again because the press above turned it off; otherwise the last check would pass
    // without `Drag` doing anything.
    rig.h.engine().input().setMultiTouch(true);
    rig.held("other", "");
    EXPECT_FALSE(rig.h.engine().input().multiTouch());
}

TEST(DragController, EachClassKeepsItsOwnPressPositionAndRaisesItsNotifications) {
    Rig rig(7);
    Object& a = rig.held("plain", "");
    auto* drag = a.getComponent<game::Drag>();
    int down = 0, move = 0, up = 0;
    drag->ActionDownEvent.subscribe([&] { ++down; });
    drag->ActionMoveEvent.subscribe([&] { ++move; });
    drag->ActionUpEvent.subscribe([&] { ++up; });
    rig.pickAndMove(a, {0, 1});
    rig.h.release();
    rig.h.step();
    EXPECT_EQ(down, 1);
    // At least one, since the finger is down for several frames and the exact number of
    // notifications is not part of the rule.
    EXPECT_GE(move, 1);
    EXPECT_EQ(up, 1);
    // The press position is a static member, shared by the objects of one class and still readable
    // after the release.
    EXPECT_EQ(game::Drag::setPosOnUP, kStart);

    // Built by hand instead of with `held()`, which would put it at `kStart` as well and make the
    // two stored positions impossible to tell apart.
    Object& b = rig.sprite("testDragged", "", {1, -1}, {0.6f, 0.6f}, 1);
    b.setCollider({.size = {0.6f, 0.6f}});
    b.addComponent<game::TestDrag1>();
    rig.h.step();
    rig.pickAndMove(b, {2, 2});
    EXPECT_EQ(game::TestDrag1::setPosOnUP, (Vec2{1, -1}));
    EXPECT_EQ(game::Drag::setPosOnUP, kStart);
}

TEST(DragController, TestDrag1BeginsTheMixingSequencesItself) {
    Rig rig(5);
    // Both the plain operation and the sequence are on offer. Only the sequence may appear in the
    // log, which shows that `TestDrag1` does not go through the operation as `Drag` does.
    Recorder& stage = rig.stage("MixingIngredients", {"sugarPot"});
    stage.answerSequence("sugarPotAction");
    Object& pot = rig.held("sugarPot", "", true);
    rig.pickAndMove(pot, kZoneCentre);
    rig.h.step();
    EXPECT_EQ(stage.calls, std::vector<std::string>{"sugarPotAction begun"});
    EXPECT_EQ(rig.order("sugarPot"), 4);
    EXPECT_EQ(rig.order("sugarLayer"), 5);
}

TEST(DragController, AMissingZoneStopsTheHandlerWithAnError) {
    Rig rig(8);
    rig.h.scene().destroy(rig.h.scene().find("rect1"));
    // A frame for the removal to take effect before the jar is set up.
    rig.h.step();
    Object& jar = rig.held("jar1", "jars");
    // Marked after the setup, so only errors raised by the drag itself are counted.
    std::size_t mark = rig.h.mark();
    rig.pickAndMove(jar, {0, 0});
    auto errors = rig.h.errors(mark);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("rect1"), std::string::npos) << errors.front();
    // The error ends the handling before a drop, so the jar keeps its controller.
    EXPECT_NE(jar.getComponent<game::Drag>(), nullptr);
}

}  // namespace
