// The nine feedback effects on bare objects, sampled in simulated time.
#include <gtest/gtest.h>

#include "backends/headless/harness.h"
#include "game/interaction/effects.h"
#include "game/register.h"

namespace {

// Owns one headless engine holding an empty scene, with the effects registered in it. Each test,
// and each row of the table test, builds its own, so simulated time and recorded events start
// fresh and nothing carries over but statics such as SlideEffect::isSlideEffectDone.
struct Bench {
    Bench() {
        headless::HarnessConfig c;
        c.assetsDir.clear();
        h = std::make_unique<headless::Harness>(c);
        // The first test creates components by name, and that lookup needs this registration to
        // have run.
        game::registerEffects(h->engine().components());
        h->engine().startEmptyScene(1, "Bench");
    }
    // The object lives in the scene inside h, so the returned reference must not outlive the
    // Bench.
    engine::Object& sprite(const char* name, engine::Vec3 scale = {1, 1, 1}) {
        engine::Object& o = h->scene().create(name);
        o.setSprite({.name = "apple", .size = {0.75f, 0.8f}}, engine::kShown, 1);
        o.setLocalScale(scale);
        return o;
    }
    std::unique_ptr<headless::Harness> h;
};

TEST(Effects, EveryEffectCanBePlacedByName) {
    Bench b;
    for (const char* name : {"ScaleBtnEffect", "ButtonEffect", "ArrowEffect", "PlayButtonTween", "LeftArrowEffect",
                             "DownArrowEffect", "Rotation", "BlinkEffect", "SlideEffect"})
        EXPECT_NE(b.h->engine().components().create(name), nullptr) << name;
}

TEST(Effects, ScaleBtnEffectPulsesUpByATenthFromItsStartScale) {
    Bench b;
    engine::Object& apple = b.sprite("apple1", {0.8f, 0.8f, 1});
    apple.addComponent<game::ScaleBtnEffect>();
    b.h->step();
    float peak = 0;
    for (int f = 0; f < 30; ++f) {
        b.h->step();
        peak = std::max(peak, apple.localScale().x);
    }
    // The growth is added to the start scale, not multiplied into it: 0.8 + 0.1 = 0.9, while 0.8 *
    // 1.1 = 0.88 would miss the tolerance.
    EXPECT_NEAR(apple.localScale().x, 0.9, 1e-3);  // 0.5 s: the far end
    EXPECT_NEAR(apple.localScale().y, 0.9, 1e-3);
    EXPECT_EQ(apple.localScale().z, 1);
    EXPECT_GT(peak, 0.9);  // elastic overshoot on the way
    b.h->stepSeconds(0.5);
    EXPECT_NEAR(apple.localScale().x, 0.8, 1e-3);  // and back

    b.h->stepSeconds(0.2);
    b.h->engine().tweens().pause(apple);  // picked up
    engine::Vec3 held = apple.localScale();
    b.h->stepSeconds(1);
    EXPECT_EQ(apple.localScale(), held);
    b.h->engine().tweens().resume(apple);
    b.h->step(2);
    EXPECT_NE(apple.localScale(), held);
    b.h->engine().tweens().stop(apple);
    // The resumed pulse has moved the scale on, so the reference value is read again: a stop
    // leaves the object where it is rather than back at its start scale.
    held = apple.localScale();
    b.h->stepSeconds(1);
    EXPECT_EQ(apple.localScale(), held);
}

TEST(Effects, ButtonEffectRocksBetweenPlusAndMinusFiveEvery044Seconds) {
    Bench b;
    engine::Object& button = b.sprite("playButton");
    button.addComponent<game::ButtonEffect>();
    b.h->step();
    EXPECT_NEAR(button.localEuler().z, 5, 1e-4);
    // Both bounds start at the opposite end of the swing, so they reach their expected values only
    // if the samples really get there.
    float lo = 5, hi = -5;
    std::vector<double> turns;  // times the swing changes direction at the + end
    float before = button.localEuler().z, last = before;
    for (int f = 0; f < 120; ++f) {
        b.h->step();
        float z = button.localEuler().z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
        // A peak is a rise followed by a fall, e.g. 4.2, 4.8, 4.6. The time noted is one frame
        // after the peak, a constant delay that cancels out when turns are subtracted.
        if (last > before && z < last) turns.push_back(b.h->engine().time());
        before = last;
        last = z;
    }
    // Samples fall on frames, not on the exact ends. Ten degrees in half of 0.444 s averages 45 a
    // second, or 0.75 a frame, hence 0.8.
    EXPECT_NEAR(lo, -5, 0.8);
    EXPECT_NEAR(hi, 5, 0.8);
    ASSERT_GE(turns.size(), 3u);
    // N turns enclose N - 1 full swings. A swing covers 20 degrees, there and back, at 45 a
    // second: 0.444 s.
    EXPECT_NEAR((turns.back() - turns.front()) / (turns.size() - 1), 20.0 / 45, 1.0 / 60);
}

TEST(Effects, MovesAndScalesOfTheSmallerEffects) {
    // One row of the table. The functions hide the component type, so effects of different classes
    // can share one loop.
    struct Case {
        const char* name;
        std::function<void(engine::Object&)> attach;
        double after;
        std::function<float(engine::Object&)> value;
        float expected;
    };
    const Case cases[] = {
        {"ArrowEffect narrows to 0.98", [](engine::Object& o) { o.addComponent<game::ArrowEffect>(); }, 0.2,
         [](engine::Object& o) { return o.localScale().x; }, 0.98f},
        {"PlayButtonTween grows to 1.06", [](engine::Object& o) { o.addComponent<game::PlayButtonTween>(); }, 0.5,
         [](engine::Object& o) { return o.localScale().y; }, 1.06f},
        {"LeftArrowEffect bobs right", [](engine::Object& o) { o.addComponent<game::LeftArrowEffect>(); }, 0.5,
         [](engine::Object& o) { return o.position().x; }, 1.2f},
        {"DownArrowEffect bobs down", [](engine::Object& o) { o.addComponent<game::DownArrowEffect>(); }, 0.5,
         [](engine::Object& o) { return o.position().y; }, 1.8f},
        {"Rotation spins clockwise at 20 degrees a second", [](engine::Object& o) { o.addComponent<game::Rotation>(); },
         1.0, [](engine::Object& o) { return o.localEuler().z; }, -15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        engine::Object& o = b.sprite("arrow");
        // The bobbing rows count from here: x 1 + 0.2 = 1.2 and y 2 - 0.2 = 1.8.
        o.setPosition({1, 2});
        c.attach(o);
        b.h->step();
        b.h->stepSeconds(c.after);
        EXPECT_NEAR(c.value(o), c.expected, 0.01);
    }
}

TEST(Effects, BlinkNeverEnds) {
    Bench b;
    engine::Object& star = b.sprite("star");
    auto& blink = star.addComponent<game::BlinkEffect>();
    b.h->step();
    EXPECT_EQ(star.sprite()->colour(), engine::kHidden);
    b.h->stepSeconds(120);
    EXPECT_EQ(b.h->engine().scheduler().running(blink, "blinkEffect"), 1);
    auto colours = b.h->find("colour", {{"name", "star"}});
    EXPECT_GT(colours.size(), 120u);  // two phases of at most 1 s each, for two minutes
    // Starting at 1 gives every entry a predecessor, and an empty list simply runs no rounds.
    for (std::size_t i = 1; i < colours.size(); ++i)
        EXPECT_NE(colours[i].fields["rgba"], colours[i - 1].fields["rgba"]) << i;  // off, on, off, ...
    EXPECT_GE(blink.time, 0);
    EXPECT_LE(blink.time, 1);
}

TEST(Effects, BlinkWithoutASpriteNeverStarts) {
    Bench b;
    auto& blink = b.h->scene().create("empty").addComponent<game::BlinkEffect>();
    b.h->step(3);
    EXPECT_FALSE(b.h->errors().empty());
    EXPECT_EQ(b.h->engine().scheduler().running(blink, "blinkEffect"), 0);
}

TEST(Effects, SlideEffectDoesNothingUntilItsSequenceIsStarted) {
    Bench b;
    // The flag is static and shared by all slides, so it is set here instead of relying on what an
    // earlier test left behind.
    game::SlideEffect::isSlideEffectDone = true;
    engine::Object& lid = b.sprite("lid");
    auto& slide = lid.addComponent<game::SlideEffect>();
    b.h->stepSeconds(2);
    EXPECT_TRUE(game::SlideEffect::isSlideEffectDone);
    EXPECT_EQ(b.h->engine().tweens().count(lid), 0);

    slide.startSequence("slideEffect", slide.slideEffect(90, 1, 180, "z"));  // the turn takes 0.5 s of the 1 s
    // No frame has run since the start, so startSequence itself must carry the sequence as far as
    // clearing the flag.
    EXPECT_FALSE(game::SlideEffect::isSlideEffectDone);
    b.h->stepSeconds(0.5);
    // The turn needs 90 / 180 = 0.5 s and fills the second half of the 1 s, so the angle is still
    // 0 here.
    EXPECT_EQ(lid.localEuler().z, 0);
    b.h->stepSeconds(0.55);
    EXPECT_NEAR(lid.localEuler().z, 90, 0.01);
    EXPECT_TRUE(game::SlideEffect::isSlideEffectDone);
    EXPECT_NE(lid.getComponent<game::SlideEffect>(), nullptr);
    b.h->stepSeconds(0.5);
    EXPECT_EQ(lid.getComponent<game::SlideEffect>(), nullptr);  // removed itself
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(b.h->errors().empty()) << b.h->errors().front();
}

TEST(Effects, SlideEffectOnAnUnknownAxisIsReported) {
    Bench b;
    auto& slide = b.sprite("lid").addComponent<game::SlideEffect>(0.f, 1.f, 0.f, "w");
    slide.startSequence("slideEffect", slide.slideEffect(45, 1, 0, slide.axis));
    b.h->stepSeconds(1);
    // The bad axis ends up in the harness's error list exactly once, not once per frame.
    EXPECT_EQ(b.h->errors().size(), 1u);
}

}  // namespace
