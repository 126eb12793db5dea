/*
 * Checks tweens frame by frame: a test makes them through `engine.tweens()` or the probe's script
 * helpers, steps the engine, then reads the object's transform, the tween counts, the frames at
 * which callbacks were marked, the errors or the trace events. A second is 60 frames, so the
 * expected values follow from frame counts. Making a tween moves nothing by itself; the object
 * changes only as frames are stepped. Cases in a table share one engine, so each loop resets,
 * stops or outlasts a case's tween before the next one starts.
 */
#include <cmath>
#include <functional>
#include <optional>

#include "tests/engine/core_fixture.h"

namespace {

using engine::Axes;
using engine::Ease;
using engine::LoopType;
using engine::Object;
using engine::Space;
using engine::TweenOptions;
using engine::Vec3;
using jftest::expectNear;

// Both members are references to things created in the scene of the base fixture, so they must not
// be used after a test destroys them. The probe sits on its own object, "Stage", and not on the
// box, so a callback sent to the script's object can be told from one sent to the tweened object.
class TweenTest : public jftest::EngineTest {
protected:
    Object& box = scene.create("box");
    jftest::Probe& probe = scene.create("Stage").addComponent<jftest::Probe>();
};

// An axis left out differs from an axis set to 0: `{}` leaves (1, 2, 3) alone, while three zeros
// move the box to the origin.
TEST_F(TweenTest, AxesNotNamedKeepTheirValue) {
    struct Case {
        Axes to;
        Vec3 expected;
    } cases[] = {
        {{.x = 5}, {5, 2, 3}},
        {{.y = -1, .z = 0}, {1, -1, 0}},
        {{}, {1, 2, 3}},
        {{.x = 0, .y = 0, .z = 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The box is shared by the cases, so its position is put back each time; otherwise an
        // unnamed axis would show the result of the case before.
        box.setPosition({1, 2, 3});
        engine.tweens().move(box, c.to);
        // One second is the default duration, so the tween has ended before the next case moves
        // the same box.
        advance(1);
        expectNear(box.position(), c.expected);
    }
}

// Two tweens on different axes of one object run side by side without undoing each other.
TEST_F(TweenTest, TweensOnSeparateAxesCombine) {
    engine.tweens().move(box, {.x = 2}, {.time = 1, .ease = Ease::Linear});
    engine.tweens().move(box, {.y = 4}, {.time = 2, .ease = Ease::Linear});
    advance(1);
    // Halfway through the longer tween: x has arrived at 2, and y has gone half of its 4 units. If
    // either tween wrote all three axes, it would overwrite the other's progress here.
    expectNear(box.position(), {2, 2, 0});
    advance(1);
    expectNear(box.position(), {2, 4, 0});
}

// Each target is checked in both spaces, since a tween that confused them could still look right
// in one. The three parts build on each other: the box starts each one where the last left it.
TEST_F(TweenTest, WorldAndLocalTargets) {
    Object& parent = scene.create("parent");
    parent.setPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 1});
    box.setParent(&parent);
    box.setLocalPosition({1, 0, 0});

    engine.tweens().move(box, {.x = 0}, {.space = Space::World});
    advance(1);
    EXPECT_NEAR(box.position().x, 0, 1e-4);
    // The parent stands at x = 10 with scale 2, so world 0 is (0 - 10) / 2 = -5 in local units.
    EXPECT_NEAR(box.localPosition().x, -5, 1e-4);

    engine.tweens().move(box, {.x = 0}, {.space = Space::Local});
    advance(1);
    EXPECT_NEAR(box.localPosition().x, 0, 1e-4);
    // Local 0 is the parent's own origin, which is at world x = 10.
    EXPECT_NEAR(box.position().x, 10, 1e-4);

    parent.setLocalEuler({0, 0, 90});
    engine.tweens().rotate(box, {.z = 0}, {.space = Space::World});
    advance(1);
    EXPECT_NEAR(box.euler().z, 0, 1e-3);
    // With the parent turned by 90 degrees, the box needs -90 of its own to stand at 0 in the
    // world.
    EXPECT_NEAR(box.localEuler().z, -90, 1e-3);
}

// No time: 1 s; no curve: easeOutExpo (0.96875 of the way at half time); no loop.
TEST_F(TweenTest, Defaults) {
    engine.tweens().move(box, {.x = 1});
    advance(0.5);
    // The curve gives 1 - 2^(-10 * 0.5) = 1 - 1/32 = 0.96875 at half time.
    EXPECT_NEAR(box.position().x, 0.96875, 1e-4);
    // This reaches frame 59 of 60: the tween must still be counted and be short of its target, so
    // that the single step after it pins the end to an exact frame.
    steps(29);
    EXPECT_EQ(engine.tweens().count(box), 1);
    EXPECT_LT(box.position().x, 1);
    steps(1);
    EXPECT_EQ(engine.tweens().count(box), 0);
    // The last frame must land on the target itself, not on the curve's value close to it.
    EXPECT_FLOAT_EQ(box.position().x, 1);
    advance(1);
    EXPECT_FLOAT_EQ(box.position().x, 1);
}

// A tween made in a frame first moves in the next one, so a 1 s tween made at t ends at t + 1 exactly.
TEST_F(TweenTest, StartsOnTheNextFrame) {
    // Starting at frame 10 rather than 0 makes the expected frames depend on when the tween was
    // made: 10 + 60 = 70 for the first, 70 + 60 = 130 for the chained one.
    steps(10);
    // This handler runs as the first tween completes, so the second tween is made in the middle of
    // a frame's update. It marks its own name because the test later asks for that frame.
    probe.expose("chain", [this] {
        probe.mark("chain");
        engine.tweens().move(box, {.y = 1}, {.time = 1, .ease = Ease::Linear, .onComplete = "done", .receiver = &probe.object()});
    });
    engine.tweens().move(box, {.x = 1}, {.time = 1, .ease = Ease::Linear, .onComplete = "chain", .receiver = &probe.object()});
    EXPECT_EQ(box.position().x, 0);
    steps(1);
    EXPECT_NEAR(box.position().x, 1.0 / 60, 1e-5);
    steps(59);
    EXPECT_EQ(probe.frameOf("chain"), 70u);
    // Were the new tween updated in the frame that made it, y would already be 1/60 here and
    // "done" would come a frame early.
    EXPECT_EQ(box.position().y, 0) << "the chained tween waits for the next frame";
    steps(1);
    EXPECT_NEAR(box.position().y, 1.0 / 60, 1e-5);
    steps(59);
    EXPECT_EQ(probe.frameOf("done"), 130u);
}

// Duration = distance over the named axes / speed; the speed wins over a time.
TEST_F(TweenTest, SpeedGivesTheDuration) {
    enum Kind { Move, Scale, Rotate };
    struct Case {
        const char* what;
        Kind kind;
        Vec3 from;
        Axes to;
        double speed;
        // The duration in frames, rounded up, since a tween ends on the first frame at or past its
        // end. Rocking takes 10 / 45 s = 13.3 frames, so it ends on the 14th. The wheel is first
        // brought from -1500 to -1140, and 1140 / 70 s = 977.1 frames gives 978.
        int frames;  // frames until it ends
    } cases[] = {
        {"3 units at 1.5", Move, {0, 0, 0}, {.x = 3}, 1.5, 120},
        {"diagonal 3-4-5 at 5", Move, {0, 0, 0}, {.x = 3, .y = 4}, 5, 60},
        {"wheel 1140 degrees at 70", Rotate, {0, 0, 0}, {.z = -1500}, 70, 978},
        {"rocking 10 degrees at 45", Rotate, {0, 0, 5}, {.z = -5}, 45, 14},
        {"narrowing 0.02 at 0.1", Scale, {1, 1, 1}, {.x = 0.98f}, 0.1, 12},
    };
    for (const Case& c : cases) {
        Object& o = scene.create(c.what);
        // The time of 100 s is there to be overruled: if it counted, no case would end before
        // frame 6000.
        TweenOptions opt{.time = 100, .speed = c.speed, .ease = Ease::Linear};
        switch (c.kind) {
            case Move: o.setPosition(c.from); engine.tweens().move(o, c.to, opt); break;
            case Scale: o.setLocalScale(c.from); engine.tweens().scale(o, c.to, opt); break;
            case Rotate: o.setEuler(c.from); engine.tweens().rotate(o, c.to, opt); break;
        }
        // Stops one frame short of the expected end, so a tween that ends too early fails as
        // surely as one that ends too late.
        steps(c.frames - 1);
        EXPECT_EQ(engine.tweens().count(o), 1) << c.what;
        steps(1);
        EXPECT_EQ(engine.tweens().count(o), 0) << c.what;
    }
}

// A target more than half a turn away is brought one whole turn closer, once.
TEST_F(TweenTest, RotationRule) {
    // The turn is judged by the difference between `from` and `to`. From 350 to 10 is -340, so 360
    // is added and the angle ends at 370, not wrapped to 10. Exactly half a turn, as in 0 to 180
    // or 90 to -90, is left as given. Only one turn is taken off: -1500 becomes -1140, still more
    // than three turns away.
    struct Case {
        float from, to, expected;
    } cases[] = {
        {0, -1500, -1140}, {5, -15000, -14640}, {0, 270, -90}, {0, 180, 180},
        {0, -181, 179},    {350, 10, 370},      {0, -5, -5},   {90, -90, -90},
    };
    for (const Case& c : cases) {
        box.setEuler({0, 0, c.from});
        // The speed is so high that even the longest turn here, 14645 degrees, ends within the
        // single step below.
        engine.tweens().rotate(box, {.z = c.to}, {.speed = 1e9, .ease = Ease::Linear});
        steps(1);
        EXPECT_FLOAT_EQ(box.euler().z, c.expected) << c.from << " -> " << c.to;
    }
}

TEST_F(TweenTest, LoopTypes) {
    struct Case {
        LoopType loop;
        // The samples lie in the middle of plays, away from the boundaries at whole seconds, so
        // rounding of the clock cannot decide which play is being read. At 1.25 s Loop is a
        // quarter into its second play, while PingPong is a quarter of the way back, at 0.75.
        float at[5];  // x at 0.25, 0.75, 1.25, 1.75, 2.25 s
        int countAfter;
    } cases[] = {
        {LoopType::None, {0.25f, 0.75f, 1, 1, 1}, 0},
        {LoopType::Loop, {0.25f, 0.75f, 0.25f, 0.75f, 0.25f}, 1},
        {LoopType::PingPong, {0.25f, 0.75f, 0.75f, 0.25f, 0.25f}, 1},
    };
    for (const Case& c : cases) {
        Object& o = scene.create("looper");
        engine.tweens().move(o, {.x = 1}, {.time = 1, .ease = Ease::Linear, .loop = c.loop});
        advance(0.25);
        for (float expected : c.at) {
            EXPECT_NEAR(o.position().x, expected, 1e-3) << "loop " << static_cast<int>(c.loop) << " at " << engine.time();
            advance(0.5);
        }
        EXPECT_EQ(engine.tweens().count(o), c.countAfter);
        // A looping tween does not end by itself, so it is stopped here and does not run on
        // through the later cases.
        engine.tweens().stop(o);
    }
}

// A play that ends between two frames hands the rest of that frame to the next
// play: a play of 6.5 frames is half a frame into its second play at frame 7, and
// the plays never drift from the clock.
TEST_F(TweenTest, LeftoverTimePastALoopBoundaryIsCarried) {
    // Six and a half frames make every second boundary fall between two frames. At frame 7 the
    // tween has done 7 / 6.5 = 1.077 plays, so Loop should stand at 0.077 and PingPong at 0.923.
    // Dropping the leftover half frame would show at once, and the error would grow over the 120
    // frames.
    const double play = 6.5 / 60;
    struct Case {
        LoopType loop;
        double (*at)(double plays);  // x after this many plays
    } cases[] = {
        {LoopType::Loop, [](double plays) { return plays - std::floor(plays); }},
        {LoopType::PingPong, [](double plays) {
             // Two plays make one round trip, so the count is folded into 0 to 2: up to 1 is the
             // way out, the rest the way back. For example, 3.25 plays give q = 1.25 and x = 0.75.
             double q = std::fmod(plays, 2.0);
             return q <= 1 ? q : 2 - q;
         }},
    };
    for (const Case& c : cases) {
        Object& o = scene.create("looper");
        engine.tweens().move(o, {.x = 1}, {.time = play, .ease = Ease::Linear, .loop = c.loop});
        for (int frame = 1; frame <= 120; ++frame) {
            steps(1);
            double plays = frame / 60.0 / play;
            // On a boundary itself either end of a play is right.
            if (std::abs(plays - std::round(plays)) < 1e-6) continue;
            ASSERT_NEAR(o.position().x, c.at(plays), 1e-3)
                << "loop " << static_cast<int>(c.loop) << " at frame " << frame;
        }
        engine.tweens().stop(o);
        scene.destroy(o);
        steps(1);
    }
}

// Loop restarts from the start values taken when the tween began, not from where the last play ended.
TEST_F(TweenTest, LoopRestartsFromStartValues) {
    box.setLocalScale({0.8f, 0.8f, 1});
    engine.tweens().scale(box, {.x = 0.9f, .y = 0.9f}, {.time = 0.5, .ease = Ease::Linear, .loop = LoopType::Loop});
    // A tenth of a second into the second play is a fifth of the way from 0.8 to 0.9, which is
    // 0.82. Starting again from the end of the first play would leave the scale at 0.9.
    advance(0.5 + 0.1);
    expectNear(box.localScale(), {0.82f, 0.82f, 1}, 1e-3f);
}

// The pulse of an object about to be dragged: grows by 0.1 from its own scale and back, z untouched.
TEST_F(TweenTest, ElasticPingPongPulse) {
    box.setLocalScale({0.8f, 0.8f, 1});
    engine.tweens().scale(box, {.x = 0.9f, .y = 0.9f}, {.time = 0.5, .ease = Ease::OutElastic, .loop = LoopType::PingPong});
    // Both start outside the range the scale can take, so the first frame replaces them.
    float highest = 0, lowest = 10;
    // 240 frames are 4 s, eight plays of 0.5 s, so the extremes cover four full trips out and
    // back.
    for (int i = 0; i < 240; ++i) {
        engine.step();
        highest = std::max(highest, box.localScale().x);
        lowest = std::min(lowest, box.localScale().x);
        EXPECT_EQ(box.localScale().z, 1);
        // Exact equality is meant: both axes have the same start and target, so they must go
        // through the same values.
        EXPECT_EQ(box.localScale().x, box.localScale().y);
    }
    EXPECT_GT(highest, 0.9f) << "elastic overshoot";
    EXPECT_LT(highest, 0.95f);
    EXPECT_NEAR(lowest, 0.8f, 1e-3);
    advance(0.5);  // 4.5 s: the end of a forward play
    EXPECT_NEAR(box.localScale().x, 0.9f, 1e-4);
}

TEST_F(TweenTest, DelayTakesStartValuesWhenItEnds) {
    engine.tweens().move(box, {.x = 2}, {.time = 1, .delay = 0.5, .ease = Ease::Linear});
    advance(0.25);
    // Moved while the delay still runs. The start must be read when the delay ends, so the tween
    // goes from 1 to 2 and stands at 1.5 halfway; a start read at creation would give 1 there.
    box.setPosition({1, 0, 0});
    advance(0.25);
    EXPECT_NEAR(box.position().x, 1, 1e-5);
    advance(0.5);
    EXPECT_NEAR(box.position().x, 1.5, 1e-4);
    // The whole life is delay plus time, 0.5 + 1 s = 90 frames; this reaches frame 89.
    steps(29);
    EXPECT_EQ(engine.tweens().count(box), 1);
    steps(1);
    EXPECT_EQ(engine.tweens().count(box), 0);
    EXPECT_FLOAT_EQ(box.position().x, 2);
}

TEST_F(TweenTest, CompletionCallback) {
    Object& other = scene.create("other");
    auto& otherProbe = other.addComponent<jftest::Probe>();

    // Through the script helper, with no receiver named: this script's object.
    probe.move("box", {.x = 1}, {.time = 0.5, .onComplete = "ping"});
    // Named receiver.
    engine.tweens().move(other, {.x = 1}, {.time = 0.25, .onComplete = "pong", .receiver = &probe.object()});
    // Default receiver through the tween library: the tweened object itself.
    engine.tweens().scale(other, {.x = 2}, {.time = 0.75, .onComplete = "ping"});
    // Neither a looping nor a stopped tween completes.
    Object& spinner = scene.create("spinner");
    // Its first play is over at frame 6, before the other tween is stopped, so a callback per play
    // would already have marked "done".
    engine.tweens().rotate(spinner, {.z = 90}, {.time = 0.1, .loop = LoopType::Loop, .onComplete = "done", .receiver = &probe.object()});
    Object& stopped = scene.create("stopped");
    engine.tweens().move(stopped, {.x = 1}, {.time = 0.5, .onComplete = "done", .receiver = &probe.object()});
    steps(10);
    // Stopped at frame 10, well before its end at frame 30.
    engine.tweens().stop(stopped);
    advance(2);

    EXPECT_EQ(probe.frameOf("pong"), 15u);
    EXPECT_EQ(probe.frameOf("ping"), 30u);
    EXPECT_EQ(otherProbe.frameOf("ping"), 45u);
    // A name that was never marked reads as frame 0.
    EXPECT_EQ(probe.frameOf("done"), 0u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TweenTest, CompletionNamingNoOperationIsReported) {
    engine.tweens().move(box, {.x = 1}, {.time = 0.1, .onComplete = "nosuch", .receiver = &probe.object()});
    advance(1);
    // The bad name comes up only when the tween completes, and it is reported once as an error
    // that names it rather than ending the run.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("nosuch"), std::string::npos);
}

TEST_F(TweenTest, PauseResumeStop) {
    engine.tweens().move(box, {.x = 1}, {.time = 1, .ease = Ease::Linear});
    // This tween's delay runs out just as the pause begins, so its y is still 0 while both are
    // held.
    engine.tweens().move(box, {.y = 1}, {.time = 1, .delay = 0.5, .ease = Ease::Linear});
    advance(0.5);
    engine.tweens().pause(box);
    EXPECT_EQ(engine.tweens().countRunning(box), 0);
    advance(1);
    // The paused second must not count: after half a second more, x has done its full second and y
    // half of its own.
    expectNear(box.position(), {0.5f, 0, 0});
    engine.tweens().resume(box);
    advance(0.5);
    expectNear(box.position(), {1, 0.5f, 0});
    engine.tweens().stop(box);
    advance(1);
    expectNear(box.position(), {1, 0.5f, 0});
    EXPECT_EQ(engine.tweens().count(box), 0);
}

// Pausing what is not turning or resuming what is not paused changes nothing.
TEST_F(TweenTest, PauseAndResumeAreIdempotent) {
    // These two calls come before the box has any tween and must pass without effect.
    engine.tweens().pause(box);
    engine.tweens().resume(box);
    engine.tweens().move(box, {.x = 1}, {.time = 1, .ease = Ease::Linear});
    engine.tweens().resume(box);
    advance(0.5);
    engine.tweens().pause(box);
    // The second pause must not change what the first one kept, nor call for a second resume.
    engine.tweens().pause(box);
    advance(0.5);
    engine.tweens().resume(box);
    advance(0.5);
    EXPECT_FLOAT_EQ(box.position().x, 1);
}

// A path move starts from where the object stands and runs at even speed along the polyline.
TEST_F(TweenTest, MoveAlongPath) {
    // Path points have only x and y, so z = 2 shows that the object's own depth is kept.
    box.setPosition({0, 0, 2});
    scene.addPath("path1", {{1, 0}, {1, 1}});
    probe.moveAlongPath("box", "path1", {.time = 1, .ease = Ease::Linear, .onComplete = "done"});
    struct Sample {
        // Time since the sample before, not since the start. The line from (0, 0) through (1, 0)
        // to (1, 1) is 2 units long, so each quarter second covers half a unit, whatever the
        // number of points.
        double after;
        Vec3 at;
    } samples[] = {{0.25, {0.5f, 0, 2}}, {0.25, {1, 0, 2}}, {0.25, {1, 0.5f, 2}}, {0.25, {1, 1, 2}}};
    for (const Sample& s : samples) {
        advance(s.after);
        expectNear(box.position(), s.at, 1e-4f);
    }
    EXPECT_EQ(probe.frameOf("done"), 60u);
}

TEST_F(TweenTest, PathEdgeCases) {
    // A missing path stops the operation with an error naming it; nothing moves.
    probe.expose("walk", [this] { probe.moveAlongPath("box", "nopath", {}); });
    // Called through an exposed operation, because the error must name the operation as well as
    // the path.
    probe.call("walk");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("nopath"), std::string::npos);
    EXPECT_NE(errors()[0].find("walk"), std::string::npos);
    // An empty path or one that starts where the object is: it stays and the tween still completes.
    box.setPosition({3, 3, 0});
    engine.tweens().moveAlongPath(box, {}, {.time = 0.5, .onComplete = "ping", .receiver = &probe.object()});
    // Both tweens run on the box together and both paths have no length, so progress cannot come
    // from distance covered; the time alone must bring them to their end at frame 30.
    engine.tweens().moveAlongPath(box, {{3, 3}}, {.time = 0.5, .onComplete = "pong", .receiver = &probe.object()});
    advance(1);
    expectNear(box.position(), {3, 3, 0});
    EXPECT_EQ(probe.frameOf("ping"), 30u);
    EXPECT_EQ(probe.frameOf("pong"), 30u);
}

TEST_F(TweenTest, ShakeOfTheScale) {
    box.setLocalScale({1, 1, 1});
    engine.tweens().shakeScale(box, {0.1f, 0.2f, 0}, {.time = 0.5, .ease = Ease::Linear});
    bool moved = false;
    // Runs to one frame before the end. The swing is bounded by the amount on each axis, and z,
    // with an amount of 0, must not change at all.
    for (int i = 0; i < 29; ++i) {
        engine.step();
        Vec3 s = box.localScale();
        EXPECT_LE(std::abs(s.x - 1), 0.1f + 1e-5f);
        EXPECT_LE(std::abs(s.y - 1), 0.2f + 1e-5f);
        EXPECT_EQ(s.z, 1);
        // Being within the bounds would also hold for a shake that does nothing, so at least one
        // frame has to show a change.
        moved |= s.x != 1;
    }
    EXPECT_TRUE(moved);
    steps(1);
    expectNear(box.localScale(), {1, 1, 1}, 1e-6f);
}

// A blender shaken anew every round: each new shake takes over from the one
// before, so the swing never grows past one shake's amount, and the object
// comes back to rest; a stopped shake stays where it swung to.
TEST_F(TweenTest, ANewShakeTakesOverAndAStoppedOneSettlesBack) {
    box.setLocalScale({1, 1, 1});
    for (int round = 0; round < 5; ++round) {
        engine.tweens().shakeScale(box, {0.1f, 0.15f, 0}, {.time = 0.25, .ease = Ease::Linear});
        EXPECT_EQ(engine.tweens().count(box), 1) << "round " << round;
        // Six of a shake's 15 frames, so every later round starts while the last shake is still
        // swinging. Taking the swung scale as the new rest would let the bounds below be passed
        // over the rounds.
        for (int i = 0; i < 6; ++i) {
            engine.step();
            EXPECT_LE(std::abs(box.localScale().x - 1), 0.1f + 1e-5f) << "round " << round;
            EXPECT_LE(std::abs(box.localScale().y - 1), 0.15f + 1e-5f) << "round " << round;
        }
    }
    advance(0.5);
    expectNear(box.localScale(), {1, 1, 1}, 1e-5f);
    // The fifth shake runs to its end, and a tween that ends by itself records no stop.
    EXPECT_EQ(engine.events().ofType("tween").size(), 5u + 4u) << "five starts, four taken over";

    engine.tweens().shakeScale(box, {0.1f, 0.15f, 0}, {.time = 0.25, .ease = Ease::Linear, .loop = LoopType::Loop});
    advance(0.25 * 7);
    EXPECT_EQ(engine.tweens().count(box), 1);
    // Seven whole plays end at a boundary, where the scale may be at rest; two more frames bring
    // it into a swing before it is stopped.
    steps(2);
    EXPECT_NE(box.localScale().x, 1);
    Vec3 at = box.localScale();
    engine.tweens().stop(box);
    advance(1);
    EXPECT_EQ(box.localScale(), at) << "a stopped shake leaves the scale where it is";
}

TEST_F(TweenTest, DestroyedObjectsAndReceivers) {
    Object& gone = scene.create("gone");
    gone.addComponent<jftest::Probe>();
    engine.tweens().move(gone, {.x = 1}, {.time = 0.5, .onComplete = "done", .receiver = &probe.object()});
    // The reverse of the tween above: here the receiver goes and the tweened object stays. This
    // tween must still bring the box to 1, then drop its callback without an error.
    engine.tweens().move(box, {.x = 1}, {.time = 0.5, .onComplete = "done", .receiver = &gone});
    steps(5);
    scene.destroy(gone);
    advance(1);
    EXPECT_EQ(engine.tweens().count(box), 0);
    EXPECT_FLOAT_EQ(box.position().x, 1);
    EXPECT_EQ(probe.frameOf("done"), 0u);
    // Counts the tweens of the whole engine, so one left behind for the destroyed object would
    // show here.
    EXPECT_EQ(engine.tweens().size(), 0u);
    EXPECT_TRUE(errors().empty());
}

// A tester reads every tween from the trace as the script gave it.
TEST_F(TweenTest, EveryTweenIsTracedAsGivenAndSoIsItsStop) {
    using Make = std::function<void(engine::Tweens&, Object&)>;
    struct Case {
        const char* what;
        Make make;
        // Holds the values as asked for, not as worked out: the rotation keeps -1500, and a tween
        // with a speed lists `speed` in place of `time`. The numbers are plain decimals such as
        // 1.26, though the script passes floats.
        engine::EventFields expected;  // after "object" and "action"
    } cases[] = {
        {"world move, defaults", [](engine::Tweens& t, Object& o) { t.move(o, {.y = 1.26f}); },
         {{"property", "position"}, {"target", {{"y", 1.26}}}, {"time", 1.0}, {"ease", "easeOutExpo"}, {"loop", "none"},
          {"delay", 0.0}}},
        {"local move",
         [](engine::Tweens& t, Object& o) {
             t.move(o, {.x = -0.5f, .y = 2}, {.time = 0.5, .delay = 2, .ease = Ease::Linear, .space = Space::Local});
         },
         {{"property", "localPosition"}, {"target", {{"x", -0.5}, {"y", 2.0}}}, {"time", 0.5}, {"ease", "linear"},
          {"loop", "none"}, {"delay", 2.0}}},
        {"rotation at a speed",
         [](engine::Tweens& t, Object& o) { t.rotate(o, {.z = -1500}, {.speed = 70, .ease = Ease::Linear}); },
         {{"property", "rotation"}, {"target", {{"z", -1500.0}}}, {"speed", 70.0}, {"ease", "linear"}, {"loop", "none"},
          {"delay", 0.0}}},
        {"local rotation, looping",
         [](engine::Tweens& t, Object& o) {
             t.rotate(o, {.z = -1500}, {.time = 10, .ease = Ease::Linear, .loop = LoopType::Loop, .space = Space::Local});
         },
         {{"property", "localRotation"}, {"target", {{"z", -1500.0}}}, {"time", 10.0}, {"ease", "linear"},
          {"loop", "loop"}, {"delay", 0.0}}},
        {"scale, ping-pong",
         [](engine::Tweens& t, Object& o) {
             t.scale(o, {.x = 1.1f, .y = 1.1f}, {.time = 0.5, .ease = Ease::OutElastic, .loop = LoopType::PingPong});
         },
         {{"property", "scale"}, {"target", {{"x", 1.1}, {"y", 1.1}}}, {"time", 0.5}, {"ease", "easeOutElastic"},
          {"loop", "pingPong"}, {"delay", 0.0}}},
        {"named path",
         [](engine::Tweens& t, Object& o) { t.moveAlongPath(o, {{1, 1}, {2, 0}}, {.time = 0.2}, "path1"); },
         {{"property", "path"}, {"target", "path1"}, {"time", 0.2}, {"ease", "easeOutExpo"}, {"loop", "none"},
          {"delay", 0.0}}},
        {"unnamed path", [](engine::Tweens& t, Object& o) { t.moveAlongPath(o, {{1, 0.5f}}, {.ease = Ease::InElastic}); },
         {{"property", "path"}, {"target", {{1.0, 0.5}}}, {"time", 1.0}, {"ease", "easeInElastic"}, {"loop", "none"},
          {"delay", 0.0}}},
        {"shake",
         [](engine::Tweens& t, Object& o) {
             t.shakeScale(o, {0.1f, 0.15f, 0}, {.time = 0.25, .ease = Ease::Linear, .loop = LoopType::Loop});
         },
         {{"property", "shake"}, {"target", {{"x", 0.1}, {"y", 0.15}, {"z", 0.0}}}, {"time", 0.25}, {"ease", "linear"},
          {"loop", "loop"}, {"delay", 0.0}}},
    };
    for (const Case& c : cases) {
        engine.events().clear();
        c.make(engine.tweens(), box);
        // Stopping at once gives exactly a start and a stop event, and leaves the box free for the
        // next case.
        engine.tweens().stop(box);
        auto events = engine.events().ofType("tween");
        ASSERT_EQ(events.size(), 2u) << c.what;
        engine::EventFields start{{"object", "box"}, {"action", "start"}};
        start.update(c.expected);
        EXPECT_EQ(events[0].fields, start) << c.what << ": " << events[0].fields.dump();
        EXPECT_EQ(events[1].fields,
                  (engine::EventFields{{"object", "box"}, {"action", "stop"}, {"property", c.expected["property"]}}))
            << c.what;
    }
    // Stopping an object with no tweens, or a tween that has ended, records nothing.
    engine.events().clear();
    engine.tweens().stop(box);
    engine::TweenHandle brief = engine.tweens().move(box, {.x = 1}, {.time = 0.1});
    advance(0.5);
    // The handle is used after its tween has ended, which must do nothing; the one event counted
    // below is the start.
    brief.stop();
    EXPECT_EQ(engine.events().ofType("tween").size(), 1u);
}

// Re-parenting an object in the middle of a local tween: the tween goes on
// along the same world path, so the object ends where the tween was taking it.
TEST_F(TweenTest, ReparentingMidwayKeepsTheWorldPathOfLocalTweens) {
    Object& from = scene.create("from");
    from.setPosition({10, 0, 0});
    from.setLocalScale({2, 2, 1});
    // The new parent differs in position, scale and rotation, so a tween that kept its old local
    // numbers under it would end somewhere else.
    Object& to = scene.create("to");
    to.setPosition({-5, 3, 0});
    to.setLocalScale({0.5f, 0.25f, 1});
    to.setLocalEuler({0, 0, 90});
    struct Case {
        const char* what;
        std::function<void(engine::Tweens&, Object&)> make;
        std::function<void(Object&)> check;
    } cases[] = {
        {"local move",
         [](engine::Tweens& t, Object& o) { t.move(o, {.x = 1}, {.time = 1, .ease = Ease::Linear, .space = Space::Local}); },
         [](Object& o) { expectNear(o.position(), {12, 4, 0}); }},
        {"local rotation",
         [](engine::Tweens& t, Object& o) {
             t.rotate(o, {.z = 30}, {.time = 1, .ease = Ease::Linear, .space = Space::Local});
         },
         [](Object& o) { EXPECT_NEAR(o.euler().z, 30, 1e-3); }},
        {"scale", [](engine::Tweens& t, Object& o) { t.scale(o, {.x = 1.5f}, {.time = 1, .ease = Ease::Linear}); },
         [](Object& o) {
             EXPECT_NEAR(o.worldScale().x, 3, 1e-4);
             EXPECT_NEAR(o.worldScale().y, 2, 1e-4);
         }},
        {"world move", [](engine::Tweens& t, Object& o) { t.move(o, {.x = 4, .y = 4}, {.time = 1, .ease = Ease::Linear}); },
         [](Object& o) { expectNear(o.position(), {4, 4, 0}); }},
    };
    for (const Case& c : cases) {
        Object& o = scene.create(c.what, "", &from);
        o.setLocalPosition({0, 2, 0});
        c.make(engine.tweens(), o);
        advance(0.5);
        o.setParent(&to);
        // 1.1 s in all, a little past the tween's end, so the check reads the resting state.
        advance(0.6);
        EXPECT_EQ(engine.tweens().count(o), 0) << c.what;
        SCOPED_TRACE(c.what);
        c.check(o);
    }
}

TEST(AxisNamed, ByName) {
    EXPECT_EQ(engine::axisNamed("z", 5).z, 5);
    EXPECT_FALSE(engine::axisNamed("z", 5).x);
    EXPECT_EQ(engine::axisNamed("x", 1).x, 1);
    EXPECT_EQ(engine::axisNamed("y", 2).y, 2);
    Axes none = engine::axisNamed("w", 1);
    // Tests that no axis is set, not that the values are 0: an unknown name gives axes that would
    // move nothing.
    EXPECT_FALSE(none.x || none.y || none.z);
}

}  // namespace
