// Scene 8 played on its real scene file: the jars offered strictly in order,
// each settling in its slot of the current box, the box changes 1.75 s after
// every fourth jar, the conveyor turning only when the Part says, and the
// next button.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/shell/exhibit_ads.h"
#include "game/stages/jar_packing.h"
#include "tests/game/shell_fixture.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::kFrameSlack;
using stagetest::Stage;

// Four boxes of four jars. The index arithmetic below relies on that.
constexpr int kJars = 16;
constexpr double kFirstOffer = 5.5;   // bubble in at 2 s, voice at 3 s, out at 4 s, jar1 1.5 s later
constexpr double kNextJar = 0.75;     // within a box
constexpr double kNextBox = 3.75;     // after a fourth jar: the box change runs for 2 s from 1.75 s
constexpr double kBoxChange = 1.75;
constexpr double kNextButton = 2.75;  // after the sixteenth

// A resting place in the box with the drawing order a jar takes there. The order is applied at the
// drop, before the jar has reached the place.
struct Slot {
    float x, y;
    int order;
};
// World places: the jars' groups stand at the origin when their turn comes.
constexpr std::array<Slot, 4> kSlots{{{1.43f, -1.796482f, 3},
                                       {0.8547182f, -1.796482f, 4},
                                       {1.43f, -2.09f, 5},
                                       {0.8600001f, -2.09f, 6}}};

std::string jar(int n) { return "jar" + std::to_string(n); }
std::string box(int b) { return "box" + std::to_string(b); }
// Jars and boxes both count from 1, and the integer division groups by four: jar 4 gives 7 / 4 =
// 1, jar 5 gives 8 / 4 = 2, jar 16 gives 19 / 4 = 4.
int boxOf(int n) { return (n + 3) / 4; }

game::JarPacking& stage(Stage& s) { return s.component<game::JarPacking>("JarPacking"); }

// Waits for the jar's offer and drags it into the box; the time of the drop, or -1.
double drop(Stage& s, int n) {
    // Six seconds cover the longest wait there is, 5.5 s for the first jar.
    if (!s.waitForOffer(jar(n), 6)) return -1;
    std::size_t mark = s.h.mark();
    if (!s.h.drag(jar(n), "rect1", 0.3)) return -1;
    // The removal of the drag component marks an accepted drop. A jar let go elsewhere keeps its
    // component, so that case also ends in -1.
    auto t = s.timeOf("component", {{"object", jar(n)}, {"type", "Drag"}, {"action", "removed"}}, mark);
    return t ? *t : -1;
}

// Stops a little before t, by the frame slack, so that rounding in the clock cannot push it one
// frame too far.
void stepTo(Stage& s, double t) {
    s.h.stepUntil([&] { return s.h.engine().time() >= t - kFrameSlack; }, 10);
}

TEST(JarPacking, JarsAreOfferedOneAtATimeInOrderAndSettleInTheirSlots) {
    Stage s(8);
    ASSERT_TRUE(s.loaded);
    // Start of the current wait: the scene's start for jar 1, afterwards the drop of the jar
    // before.
    double previous = s.start;
    for (int n = 1; n <= kJars; ++n) {
        SCOPED_TRACE(jar(n));
        // The remainder is 1 for jars 5, 9 and 13, the first of a new box, which have to wait for
        // the box change.
        const double expected = n == 1 ? kFirstOffer : (n % 4 == 1 ? kNextBox : kNextJar);
        // Steps frame by frame instead of using waitForOffer, so that another jar offered too
        // early is noticed in the very frame it appears. The time limit keeps a missing offer from
        // looping for ever.
        while (s.at(jar(n)).getComponent<game::DragController>() == nullptr) {
            ASSERT_TRUE(s.draggable().empty()) << s.draggable().front() << " at " << s.since();
            ASSERT_LT(s.h.engine().time() - previous, expected + 1) << "never offered";
            s.h.step();
        }
        EXPECT_NEAR(s.h.engine().time() - previous, expected, kFrameSlack);
        EXPECT_EQ(s.draggable(), std::vector<std::string>{jar(n)}) << "one jar at a time";
        EXPECT_EQ(stage(s).count, n - 1);

        const double dropped = drop(s, n);
        ASSERT_GT(dropped, 0);
        previous = dropped;
        EXPECT_EQ(stage(s).count, n);
        // Slots repeat with every box: jar 7 gives (7 - 1) % 4 = 2, the third slot, with order 5.
        const Slot& slot = kSlots[(n - 1) % 4];
        EXPECT_EQ(s.at(jar(n)).sprite()->order(), slot.order) << "the slot's order from the drop on";
        EXPECT_TRUE(s.draggable().empty()) << "nothing is offered while the jar settles";

        // The glide takes 0.5 s, so the jar rests by now. A fourth jar still exists too, since its
        // box goes only after 1.75 s.
        stepTo(s, dropped + kNextJar);
        ASSERT_NE(s.h.tryObject(jar(n)), nullptr);
        // The jar has become a child of its box, which is why it disappears together with it
        // later.
        EXPECT_EQ(s.at(jar(n)).parent()->name(), box(boxOf(n)));
        EXPECT_NEAR(s.at(jar(n)).position().x, slot.x, 1e-4);
        EXPECT_NEAR(s.at(jar(n)).position().y, slot.y, 1e-4);
    }
    EXPECT_TRUE(s.h.errors().empty()) << s.h.errors().front();
}

TEST(JarPacking, AFullBoxVanishesWithItsJarsOneAndThreeQuarterSecondsAfterItsFourthJar) {
    Stage s(8);
    ASSERT_TRUE(s.loaded);
    for (int n = 1; n <= kJars; ++n) {
        std::size_t mark = s.h.mark();
        const double dropped = drop(s, n);
        ASSERT_GT(dropped, 0) << jar(n);
        // The other jars merely fill the box. The checks below apply to jars 4, 8, 12 and 16.
        if (n % 4 != 0) continue;
        const int b = boxOf(n);
        SCOPED_TRACE(box(b));
        stepTo(s, dropped + kBoxChange - 1.0 / 60);
        EXPECT_NE(s.h.tryObject(box(b)), nullptr) << "still there a frame before";
        EXPECT_EQ(s.at("packedBox" + std::to_string(b)).sprite()->colour().a, 0);
        stepTo(s, dropped + kBoxChange);
        EXPECT_EQ(s.h.tryObject(box(b)), nullptr);
        // The four jars of this box, e.g. 5 to 8 when n is 8.
        for (int k = n - 3; k <= n; ++k) EXPECT_EQ(s.h.tryObject(jar(k)), nullptr) << jar(k) << " goes with its box";
        EXPECT_EQ(s.at("packedBox" + std::to_string(b)).sprite()->colour(), engine::kShown);
        auto celebration = s.timeOf("particles", {{"name", "TaskParticles"}, {"action", "play"}}, mark);
        ASSERT_TRUE(celebration);
        // The last jar is celebrated after 0.75 s, ahead of its box change, while the earlier
        // boxes celebrate at the change itself.
        EXPECT_NEAR(*celebration - dropped, n == kJars ? kNextJar : kBoxChange, kFrameSlack);
        // No fifth box or group exists, so there is nothing to ride in after the last jar.
        if (n == kJars) continue;
        stepTo(s, dropped + kNextBox);
        EXPECT_NEAR(s.at(box(b + 1)).localPosition().x, 1.187373f, 1e-4) << "the next box stands ready";
        EXPECT_NEAR(s.at("JamJars" + std::to_string(b + 1)).position().x, 0, 1e-4);
    }
}

// The windows in which the conveyor may turn, from the scene's start.
struct Window {
    double from, to;
};

TEST(JarPacking, TheConveyorTurnsOnlyInTheOpeningAndForTwoSecondsAtEachBoxChange) {
    Stage s(8);
    ASSERT_TRUE(s.loaded);
    // The opening ride is the first window. The loop adds one more for each of the three box
    // changes.
    std::vector<Window> windows{{0, 2}};
    std::vector<double> turning;  // frames in which the first wheel turned
    float last = s.at("wheel1").euler().z;
    // Compares the wheel with its angle at the previous call, so it has to follow every step. A
    // drag runs several frames but is watched once at its end, so a turn during it is still
    // noticed, though dated to the end.
    auto watch = [&] {
        float now = s.at("wheel1").euler().z;
        if (now != last) turning.push_back(s.since());
        last = now;
    };
    for (int n = 1; n <= kJars; ++n) {
        while (s.at(jar(n)).getComponent<game::DragController>() == nullptr) {
            s.h.step();
            watch();
        }
        std::size_t mark = s.h.mark();
        ASSERT_TRUE(s.h.drag(jar(n), "rect1", 0.3));
        watch();
        auto dropped = s.timeOf("component", {{"object", jar(n)}, {"type", "Drag"}, {"action", "removed"}}, mark);
        ASSERT_TRUE(dropped);
        // Jars 4, 8 and 12 open a window. Jar 16 does not, because no further box comes in.
        if (n % 4 == 0 && n < kJars)
            windows.push_back({*dropped - s.start + kBoxChange, *dropped - s.start + kBoxChange + 2});
    }
    // Six more seconds run past the last box's change at 1.75 s, to catch wheels that would
    // wrongly turn there.
    for (int i = 0; i < 6 * 60; ++i) {
        s.h.step();
        watch();
    }
    ASSERT_FALSE(turning.empty());
    for (double t : turning) {
        bool inside = false;
        for (const Window& w : windows) inside = inside || (t > w.from - kFrameSlack && t <= w.to + 2 * kFrameSlack);
        EXPECT_TRUE(inside) << "the wheels turned at " << t;
    }
    // The reverse check: wheels that never moved would pass the loop above, so each window must
    // also contain at least one turn.
    for (const Window& w : windows) {
        bool seen = false;
        for (double t : turning) seen = seen || (t > w.from && t < w.to);
        EXPECT_TRUE(seen) << "the wheels stood still from " << w.from << " to " << w.to;
    }
    // The chain noise runs with the wheels: once in the opening and once per box change.
    EXPECT_EQ(s.count("sound", {{"name", "dragingChain"}, {"action", "play"}}), 4);
    EXPECT_EQ(s.count("sound", {{"name", "dragingChain"}, {"action", "stop"}}), 4);
}

TEST(JarPacking, AJarLetGoOutsideTheBoxGoesBackPulsingAndCountsNothing) {
    Stage s(8);
    ASSERT_TRUE(s.waitForOffer("jar1", 6));
    const engine::Vec3 start = s.at("jar1").position();
    std::size_t mark = s.h.mark();
    // Pressed at the jar's own position and moved by hand, because drag() would carry it to a
    // target.
    s.h.press(start.xy());
    s.h.step();
    EXPECT_EQ(s.at("jar1").sprite()->order(), 10) << "raised while held";
    EXPECT_EQ(s.at("indication1").sprite()->colour(), engine::kShown);
    // Over the conveyor and down beside the box, never inside "rect1".
    for (engine::Vec2 p : {engine::Vec2{-2, -1}, engine::Vec2{-1.5f, -2.4f}}) {
        s.h.move(p);
        s.h.step(4);
    }
    s.h.release();
    s.h.step();
    // Exact equality: the jar is put back on its old x and y, with z at 0, and is not merely close
    // to them.
    EXPECT_EQ(s.at("jar1").position(), (engine::Vec3{start.x, start.y, 0}));
    EXPECT_EQ(stage(s).count, 0);
    EXPECT_NE(s.at("jar1").getComponent<game::DragController>(), nullptr) << "still on offer";
    EXPECT_EQ(s.at("jar1").sprite()->order(), 2);
    EXPECT_EQ(s.at("indication1").sprite()->colour().a, 0);
    EXPECT_EQ(s.count("sound", {{"name", "drop"}}, mark), 1);
    EXPECT_GT(s.h.engine().tweens().countRunning(s.at("jar1")), 0) << "pulsing again";
    EXPECT_TRUE(s.h.errors().empty());
    // The failed attempt must leave the jar usable, so the same one is now dropped properly and
    // counts as the first.
    EXPECT_GT(drop(s, 1), 0);
    EXPECT_EQ(stage(s).count, 1);
}

TEST(JarPacking, NextButtonBecomesTappableTwoAndThreeQuarterSecondsAfterTheLastJarAndLoadsTheTruck) {
    Stage s(8);
    ASSERT_TRUE(s.loaded);
    double last = -1;
    // Keeping the last result is enough: jars come strictly in order, so one failed drop means
    // that the later ones are never offered and also return -1.
    for (int n = 1; n <= kJars; ++n) last = drop(s, n);
    ASSERT_GT(last, 0);
    stepTo(s, last + kNextButton - 0.1);
    EXPECT_FALSE(s.enabled("nextButton"));
    s.h.tap("nextButton");
    s.h.step();
    EXPECT_EQ(s.h.scene().index(), 8) << "the hidden next button does nothing";
    // Only 0.1 s is missing at this point, so one second is ample.
    s.h.stepUntil([&] { return s.enabled("nextButton"); }, 1);
    auto shown = s.timeOf("button", {{"name", "nextButton"}, {"enabled", true}});
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown - last, kNextButton, kFrameSlack);
    EXPECT_EQ(s.at("nextButton").sprite()->colour(), engine::kShown);
    EXPECT_TRUE(s.draggable().empty());
    s.h.tap("nextButton");
    s.h.step();
    EXPECT_EQ(s.h.scene().index(), 9);
}

TEST(JarPacking, AsksForTheVideoAdvertBeforeAnythingElse) {
    shelltest::Launch launch(shelltest::allReady());
    // The networks have to be set up and given time to cache before the scene loads, since the
    // advert is requested right at its start.
    game::ExhibitAds::Instance().InitializeAllAds();
    launch.h.stepSeconds(3);  // the networks have cached their adverts
    std::size_t mark = launch.h.mark();
    ASSERT_TRUE(launch.h.loadScene(8));
    launch.h.step();
    const auto& events = launch.h.events();
    // The size of the log stands for "not found". Positions are compared instead of times, because
    // events of one frame can share a time while their order in the log still tells which came
    // first.
    std::size_t advert = events.size(), firstStep = events.size();
    for (std::size_t i = mark; i < events.size(); ++i) {
        const engine::Event& e = events[i];
        if (advert == events.size() && e.type == "ad" && e.fields["network"] == "vista") advert = i;
        if (firstStep == events.size() && e.type == "button" && e.fields["name"] == "nextButton") firstStep = i;
    }
    ASSERT_LT(advert, events.size()) << "no video advert asked for";
    EXPECT_EQ(events[advert].fields["kind"], "video");
    EXPECT_LT(advert, firstStep);
}

// Every tween and sound of a whole play as the script gives it: the groups
// and boxes ride in, every jar glides into its slot (local to its group) in
// 0.5 s and clinks as it lands.
TEST(JarPacking, TweensAndSoundsOfAWholePlay) {
    Stage s(8);
    ASSERT_TRUE(stagetest::playThrough(s));
    std::vector<stagetest::TweenRow> rows{
        {.object = "msgDialouge", .property = "position", .target = {{"y", 1.48f}}, .time = 1, .ease = "easeOutElastic"},
        {.object = "msgDialouge", .property = "position", .target = {{"y", 4.05f}}, .time = 1, .ease = "easeInElastic"},
        {.object = "wheel1", .property = "rotation", .target = {{"z", -1500}}, .speed = 70},
    };
    // All four groups ride in, but the first box already stands in place, so this gives 4 + 3 = 7
    // rows.
    for (int b = 1; b <= 4; ++b) {
        rows.push_back({.object = "JamJars" + std::to_string(b), .property = "position", .target = {{"x", 0}}, .time = 2});
        if (b > 1) rows.push_back({.object = box(b), .property = "localPosition", .target = {{"x", 1.187373f}}, .time = 2});
    }
    // Two rows for each jar, the glide and the pulse while it is on offer: 32 in all, and 42 with
    // the ten above.
    for (int n = 1; n <= 16; ++n) {
        const auto& slot = kSlots[(n - 1) % kSlots.size()];
        rows.push_back({.object = jar(n), .property = "localPosition", .target = {{"x", slot.x}, {"y", slot.y}}, .time = 0.5});
        rows.push_back(stagetest::pulseOf(jar(n)));
    }
    stagetest::expectTweens(s.h, rows);
    stagetest::expectSounds(s.h, {"dialougeSound", "dragingChain", "pick", "jarClink", "finalSound"});
    EXPECT_EQ(s.count("sound", {{"name", "jarClink"}, {"action", "play"}}), 16) << "every jar clinks as it lands";
}

}  // namespace
