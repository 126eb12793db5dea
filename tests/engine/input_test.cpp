/*
 * Feeds made-up finger touches to the engine's input and checks which object hears of them and in
 * what order. The boxes carry a component that writes each pointer hook into one log shared by the
 * whole test, and buttons report their taps through a probe on the stage object. World positions
 * go through the engine's camera to become pixels, the engine is stepped so that the touch takes
 * effect, and the log, the probe and the event list are compared with exact sequences. Later tests
 * put overlays and a zoomed camera between the finger and the boxes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/component.h"

namespace {

using engine::Vec2;

// Notes the pointer hooks it receives as "object.hook".
class Recorder : public engine::Component {
public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    std::string_view typeName() const override { return "Recorder"; }
    void onPointerDown() override { note("down"); }
    // The note is written before the callback runs, because the callback may remove this very
    // component, as ReleaseSkipsAComponentRemovedMeanwhile does.
    void onPointerDrag() override {
        note("drag");
        if (onDrag) onDrag();
    }
    void onPointerUp() override { note("up"); }
    std::function<void()> onDrag;

private:
    void note(const char* hook) { log_->push_back(object().name() + "." + hook); }
    // Not owned: it points at the fixture's log, so several recorders can write into one common
    // order of events.
    std::vector<std::string>* log_;
};

class InputTest : public jftest::EngineTest {
protected:
    // Buttons that name no target deliver "ping" to this probe, which is where pings() counts it.
    InputTest() { stage.addComponent<jftest::Probe>(); }

    // Collider and sprite share one size, centred on the position: a default box at (0, 0) takes
    // presses from -0.5 to 0.5 on both axes. The draw order decides between boxes that overlap.
    engine::Object& box(const std::string& name, Vec2 at, int order, Vec2 size = {1, 1}) {
        engine::Object& o = scene.create(name);
        o.setPosition({at.x, at.y, 0});
        o.setSprite({"box", size}, engine::kShown, order);
        o.setCollider({.size = size});
        o.attach(std::make_unique<Recorder>(&log));
        return o;
    }
    // Uses the camera as it is at the time of the call, so a zoom set earlier in a test changes
    // the pixel.
    Vec2 screen(Vec2 world) { return engine.camera().worldToScreen(world); }
    void press(Vec2 world, int finger = 0) { engine.input().fingerDown(finger, screen(world)); }
    void move(Vec2 world, int finger = 0) { engine.input().fingerMove(finger, screen(world)); }
    void release(int finger = 0) { engine.input().fingerUp(finger); }
    // The step between press and lift puts them in separate frames. The lift follows without a
    // further held frame, so a tap logs "down" and "up" but no "drag".
    void tapAt(Vec2 world) {
        press(world);
        steps(1);
        release();
        steps(1);
    }
    jftest::Probe& probe() { return *stage.getComponent<jftest::Probe>(); }
    int pings() {
        int n = 0;
        for (const auto& m : probe().marks) n += m.what == "ping";
        return n;
    }

    // Initialised before the constructor body runs, which needs it to attach the probe.
    engine::Object& stage = scene.create("Stage");
    std::vector<std::string> log;
};

// One row of the routing table: arrange() changes the two overlapping boxes before the press, and
// receiver names the one that must get it.
struct RoutingCase {
    const char* what;
    std::function<void(engine::Scene&, engine::Object& low, engine::Object& high)> arrange;
    const char* receiver;  // nullptr: nobody
};

TEST_F(InputTest, PressGoesToTheTopmostEnabledCollider) {
    // Every case starts from the same overlap. Low spans x from -0.5 to 0.5 at order 1, high spans
    // -0.2 to 0.8 at order 5, and the press at x = 0.1 lies in both. Each row changes just what
    // its text says, so the receiver shows the effect of that one rule.
    const RoutingCase cases[] = {
        {"higher draw order wins", [](auto&, auto&, auto&) {}, "high"},
        {"higher order wins even when created first",
         [](auto&, auto& low, auto& high) { low.sprite()->setOrder(9); high.sprite()->setOrder(1); }, "low"},
        {"equal order: the later object", [](auto&, auto& low, auto&) { low.sprite()->setOrder(5); }, "high"},
        {"disabled collider lets the press through", [](auto&, auto&, auto& high) { high.collider()->setEnabled(false); }, "low"},
        {"inactive object never receives", [](auto&, auto&, auto& high) { high.setActive(false); }, "low"},
        {"inactive parent hides its child",
         [](engine::Scene& s, auto&, auto& high) {
             engine::Object& parent = s.create("parent");
             high.setParent(&parent);
             parent.setActive(false);
         },
         "low"},
        {"collapsed by scale 0", [](auto&, auto&, auto& high) { high.setLocalScale({0, 0, 1}); }, "low"},
        // The box is tested in its own frame, the whole parent chain's move, turn and scale applied.
        {"a parent's scale shrinks the box off the press",
         [](engine::Scene& s, auto&, auto& high) {
             // The parent sits at the origin, so scaling it by 0.1 moves the centre from 0.3 to
             // 0.03 and shrinks the half width to 0.05. The box then ends at x = 0.08, just short
             // of the press at 0.1.
             engine::Object& parent = s.create("parent");
             high.setParent(&parent);
             parent.setLocalScale({0.1f, 0.1f, 1});
         },
         "low"},
        {"a parent's turn swings the box onto the press",
         [](engine::Scene& s, auto&, auto& high) {
             // A quarter turn takes the local offset (0, 2) to (-2, 0), and the parent's own 2.1
             // brings the centre to (0.1, 0), right on the press. Without the turn the box would
             // sit at (2.1, 2) and miss.
             engine::Object& parent = s.create("parent");
             high.setParent(&parent);
             high.setLocalPosition({0, 2, 0});
             parent.setLocalPosition({2.1f, 0, 0});
             parent.setLocalEuler({0, 0, 90});
         },
         "high"},
        {"nothing under the pointer",
         [](auto&, auto& low, auto& high) { low.collider()->setEnabled(false); high.collider()->setEnabled(false); }, nullptr},
    };
    for (const RoutingCase& c : cases) {
        engine::Object& low = box("low", {0, 0}, 1);
        engine::Object& high = box("high", {0.3f, 0}, 5);
        c.arrange(scene, low, high);
        // Drops the "up" that the release at the end of the previous case wrote.
        log.clear();
        press({0.1f, 0});
        steps(1);
        EXPECT_EQ(engine.input().held() ? engine.input().held()->name() : "none", c.receiver ? c.receiver : "none") << c.what;
        std::vector<std::string> expected;
        if (c.receiver) expected.push_back(std::string(c.receiver) + ".down");
        EXPECT_EQ(log, expected) << c.what;
        // Lets go before the boxes are destroyed, so that the next case starts with nothing held.
        release();
        steps(1);
        // The stage must survive, since the fixture keeps a reference to it and to its probe for
        // the whole test.
        for (engine::Object* o : scene.objects())
            if (o != &stage) scene.destroy(*o);
        steps(1);
    }
}

// The frame of the press gives "down" alone. Three frames with a move and two without give five
// drags, and the lift gives one "up" with no drag beside it.
TEST_F(InputTest, DragEveryFrameWhileHeldThenRelease) {
    box("apple", {0, 0}, 1);
    press({0, 0});
    steps(1);
    for (int i = 1; i <= 3; ++i) {
        move({0.1f * i, 0});
        steps(1);
    }
    steps(2);  // still held without moving: drags go on
    release();
    // The second step shows that nothing follows the "up".
    steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"apple.down", "apple.drag", "apple.drag", "apple.drag", "apple.drag",
                                             "apple.drag", "apple.up"}));
    // The pointer keeps its last position after the lift.
    EXPECT_NEAR(engine.input().pointerScreen().x, screen({0.3f, 0}).x, 1e-3f);
    EXPECT_FALSE(engine.input().pointerDown());
    ASSERT_EQ(engine.events().ofType("press").size(), 1u);
    EXPECT_EQ(engine.events().ofType("press")[0].fields["name"], "apple");
    EXPECT_EQ(engine.events().ofType("release")[0].fields["name"], "apple");
}

TEST_F(InputTest, ReleaseSkipsAComponentRemovedMeanwhile) {
    engine::Object& apple = box("apple", {0, 0}, 1);
    auto& recorder = *apple.getComponent<Recorder>();
    // The component goes while its own drag hook is running. The object itself stays held, yet the
    // later lift must not call the removed recorder.
    recorder.onDrag = [&] { apple.removeComponent(recorder); };
    press({0, 0});
    steps(1);
    move({0.2f, 0});
    steps(1);
    release();
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"apple.down", "apple.drag"}));
}

TEST_F(InputTest, ComponentAddedAfterThePressGetsNoRelease) {
    engine::Object& apple = box("apple", {0, 0}, 1);
    press({0, 0});
    steps(1);
    // This second recorder would log under the same name, so any call to it would show up as a
    // doubled "apple.drag" or "apple.up". One of each proves that the press serves only the
    // components present when it began.
    apple.attach(std::make_unique<Recorder>(&log));
    steps(1);
    release();
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"apple.down", "apple.drag", "apple.up"}));
}

TEST_F(InputTest, DestroyedWhileHeldGetsNothingMore) {
    engine::Object& apple = box("apple", {0, 0}, 1);
    press({0, 0});
    steps(1);
    scene.destroy(apple);
    steps(1);
    release();
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"apple.down"}));
    // The input must drop its pointer to the held object once that object is destroyed.
    EXPECT_EQ(engine.input().held(), nullptr);
}

TEST_F(InputTest, TapFiresOnReleaseOverTheSameObject) {
    engine::Object& play = box("playButton", {0, 0}, 1);
    play.setButton({.onTap = "ping"});
    box("elsewhere", {3, 0}, 1);

    tapAt({0, 0});
    EXPECT_EQ(pings(), 1);
    auto taps = engine.events().ofType("tap");
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].fields["name"], "playButton");
    EXPECT_EQ(taps[0].fields["operation"], "ping");

    // Pressed here, let go over another object: no tap.
    press({0, 0});
    steps(1);
    // The finger ends over the other box, which spans x from 2.5 to 3.5. The lift there counts as
    // a tap for neither of them.
    move({3, 0});
    steps(1);
    release();
    steps(1);
    EXPECT_EQ(pings(), 1);

    // Disabled: the press still reaches the components, the tap does not fire.
    play.button()->setEnabled(false);
    log.clear();
    tapAt({0, 0});
    EXPECT_EQ(pings(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"playButton.down", "playButton.up"}));
    EXPECT_EQ(engine.events().ofType("button").back().fields["enabled"], false);

    play.button()->setEnabled(true);
    tapAt({0, 0});
    EXPECT_EQ(pings(), 2);
}

TEST_F(InputTest, TapWithAnArgumentAndAMissingReceiver) {
    // Starts at a value no button passes, so that 3 can only come from the tap.
    int got = -1;
    auto& menu = scene.create("menu").addComponent<jftest::Probe>();
    menu.exposeInt("SelectStars", [&](int i) { got = i; });
    box("star3", {0, 0}, 1).setButton({.onTap = "SelectStars", .target = "menu", .arg = 3});
    // No object is called "ghost". The tap must then report one error that names the missing
    // target.
    box("orphan", {3, 0}, 1).setButton({.onTap = "ping", .target = "ghost"});
    tapAt({0, 0});
    EXPECT_EQ(got, 3);
    tapAt({3, 0});
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("ghost"), std::string::npos) << errors()[0];
}

TEST_F(InputTest, MultiTouchSwitch) {
    box("a", {-2, 0}, 1);
    box("b", {2, 0}, 1);

    // Off: a second finger changes nothing, before or after the first moves.
    engine.input().setMultiTouch(false);
    press({-2, 0}, 0);
    steps(1);
    press({2, 0}, 1);
    move({2.5f, 0}, 1);
    steps(1);
    release(1);
    steps(1);
    EXPECT_EQ(engine.input().held()->name(), "a");
    release(0);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.drag", "a.drag", "a.up"}));

    // On: the new finger takes the pointer over and the first press ends.
    log.clear();
    engine.input().setMultiTouch(true);
    press({-2, 0}, 0);
    steps(1);
    // One frame ends the first press and starts the second, in that order: "a.up" comes before
    // "b.down", so two objects are never held together.
    press({2, 0}, 1);
    steps(1);
    release(0);  // no longer the pointer
    steps(1);
    release(1);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.up", "b.down", "b.drag", "b.up"}));
}

TEST_F(InputTest, LostLiftEndsThePressBeforeTheNextOne) {
    box("a", {-2, 0}, 1);
    box("b", {2, 0}, 1);
    engine.input().setMultiTouch(false);
    press({-2, 0});
    steps(1);
    // Even with multi-touch off this press is not ignored, because it comes from the finger that
    // already is the pointer. The old press is closed first, and then the new one starts.
    press({2, 0});  // finger 0 again, its lift never reported
    steps(1);
    release();
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.up", "b.down", "b.up"}));
}

TEST_F(InputTest, FullScreenCardBlocksUntilClosedByItsButton) {
    engine::Object& play = box("playButton", {0, 0}, 1);
    play.setButton({.onTap = "ping"});
    bool closed = false;
    engine.overlays().show({.id = "card", .title = "Advert", .closableAt = engine.runTime() + 1, .onClosed = [&] { closed = true; }});
    EXPECT_TRUE(engine.overlays().blocking());

    tapAt({0, 0});
    EXPECT_EQ(pings(), 0);
    // The card stops the touch before the components, not just the tap.
    EXPECT_TRUE(log.empty());

    engine::Rect area = engine::Overlays::closeButtonArea();
    Vec2 size = engine.camera().screenSize();
    // The button's area is given as fractions of the screen, so it is multiplied by the screen
    // size. The result is already in pixels, which is why tapClose calls fingerDown directly and
    // not press().
    Vec2 closePx{area.centre().x * size.x, area.centre().y * size.y};
    auto tapClose = [&] {
        engine.input().fingerDown(0, closePx);
        steps(1);
        release();
        steps(1);
    };
    tapClose();  // too early: the card stays
    EXPECT_FALSE(closed);
    advance(1);
    tapClose();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(engine.overlays().blocking());

    tapAt({0, 0});
    // Exactly one ping: the tap made under the card was dropped, not kept for later.
    EXPECT_EQ(pings(), 1);
}

// A finger that held an object when a card came up keeps its moves and its
// lift, which reach the object once the card has gone.
TEST_F(InputTest, AFingerHeldWhenACardComesUpIsLetGoAfterIt) {
    box("a", {0, 0}, 1);
    press({0, 0});
    steps(1);
    engine.overlays().show({.id = "card", .closesAt = engine.runTime() + 0.5});
    move({1, 0});
    release();
    // Ten steps are a sixth of a second, so the card, due to go after half a second, still holds
    // back the lift.
    steps(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a.down"}));
    // Forty steps in all pass the half second, and the card goes by itself. The object then gets
    // its "up" although the finger had moved off it.
    steps(30);
    EXPECT_FALSE(engine.overlays().blocking());
    EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.up"}));
}

TEST_F(InputTest, TopStripBlocksOnlyWhatLiesUnderIt) {
    engine.overlays().show({.id = "banner", .kind = engine::OverlayKind::TopStrip});
    EXPECT_FALSE(engine.overlays().blocking());
    float stripBottom = engine::Overlays::stripArea().max.y * engine::kViewHeight;
    // The strip's lower edge is a fraction of the screen height counted from the top, while world
    // y grows upwards from the middle. If the strip took a tenth of the height, its centre would
    // lie at 0.45 of the view height above the middle.
    Vec2 underStrip{0, engine::kViewHeight / 2 - stripBottom / 2};
    box("top", underStrip, 1, {0.2f, 0.2f});
    box("middle", {0, 0}, 1);
    tapAt(underStrip);
    tapAt({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"middle.down", "middle.up"}));
}

TEST_F(InputTest, PressUsesTheCameraZoom) {
    engine.camera().setZoom(2);
    box("right", {2, 0}, 1);
    // At zoom 2 the pixel that showed x = 4 at zoom 1 shows x = 2.
    engine::Camera plain;
    // If the zoom were ignored, the press would land at x = 4 and miss the box, which spans 1.5 to
    // 2.5.
    engine.input().fingerDown(0, plain.worldToScreen({4, 0}));
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"right.down"}));
}

}  // namespace
