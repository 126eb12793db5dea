/*
 * Checks the parts of an object that are seen or heard, namely sprites, sounds, images, particles
 * and animators, and the overlays. Each test sets up a part, steps the engine through a known time
 * at 60 steps a second, and compares the state with values worked out by hand. Many also count the
 * engine's events, so a change that goes unreported or is reported twice fails. The particle and
 * animator tests share small definitions whose numbers are chosen to make the results easy to
 * predict.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

class MediaTest : public jftest::EngineTest {};

// The pivot is a fraction of the size and is the point of the image that sits on the position: {0,
// 0} is the lower left corner, {0.5, 0.5} the centre.
struct BoundsCase {
    const char* what;
    Vec2 size, pivot;
    Vec3 position, euler, scale;
    bool flipX;
    Rect expected;
};

TEST_F(MediaTest, RenderedBoundsAreTheWorldBoxOfTheDrawnImage) {
    // Worked example, "rotated about a left pivot": unturned, the image spans x 0 to 2 and y -0.5
    // to 0.5. A quarter turn takes (x, y) to (-y, x), giving x -0.5 to 0.5 and y 0 to 2. For 45
    // degrees the half diagonal of a unit square, 0.70711, is the reach on both axes. With a
    // negative scale or a flip, min must still be the smaller corner.
    const BoundsCase cases[] = {
        {"centred", {2, 1}, {0.5f, 0.5f}, {1, 1, 0}, {}, {1, 1, 1}, false, {{0, 0.5f}, {2, 1.5f}}},
        {"pivot at left bottom", {2, 1}, {0, 0}, {1, 1, 0}, {}, {1, 1, 1}, false, {{1, 1}, {3, 2}}},
        {"scaled", {2, 1}, {0.5f, 0.5f}, {0, 0, 0}, {}, {2, 3, 1}, false, {{-2, -1.5f}, {2, 1.5f}}},
        {"negative scale", {2, 1}, {0, 0}, {0, 0, 0}, {}, {-1, 1, 1}, false, {{-2, 0}, {0, 1}}},
        {"rotated a quarter turn", {2, 1}, {0.5f, 0.5f}, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, false, {{-0.5f, -1}, {0.5f, 1}}},
        {"rotated about a left pivot", {2, 1}, {0, 0.5f}, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, false, {{-0.5f, 0}, {0.5f, 2}}},
        {"flipped about its pivot", {2, 1}, {0, 0}, {0, 0, 0}, {}, {1, 1, 1}, true, {{-2, 0}, {0, 1}}},
        {"rotated 45 degrees", {1, 1}, {0.5f, 0.5f}, {0, 0, 0}, {0, 0, 45}, {1, 1, 1}, false,
         {{-0.70711f, -0.70711f}, {0.70711f, 0.70711f}}},
    };
    for (const BoundsCase& c : cases) {
        engine::Object& o = scene.create(c.what);
        o.setSprite({"img", c.size, c.pivot}, engine::kShown, 0);
        o.setPosition(c.position);
        o.setLocalEuler(c.euler);
        o.setLocalScale(c.scale);
        o.sprite()->setFlipX(c.flipX);
        Rect r = o.sprite()->bounds();
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-4f) << c.what;
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-4f) << c.what;
        EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-4f) << c.what;
        EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-4f) << c.what;
    }
}

TEST_F(MediaTest, BoundsFollowTheParent) {
    engine::Object& parent = scene.create("truck");
    parent.setPosition({2, 0, 0});
    parent.setLocalScale({2, 2, 1});
    engine::Object& child = scene.create("box", {}, &parent);
    child.setLocalPosition({1, 0, 0});
    child.setSprite({"img", {1, 1}}, engine::kShown, 0);
    // The child's centre is at 2 + 2 * 1 = 4 and its half width doubles to 1, hence x from 3 to 5
    // and a top at 1.
    Rect r = child.sprite()->bounds();
    EXPECT_NEAR(r.min.x, 3, 1e-4f);
    EXPECT_NEAR(r.max.x, 5, 1e-4f);
    EXPECT_NEAR(r.max.y, 1, 1e-4f);
}

TEST_F(MediaTest, ColourAndOrder) {
    engine::Object& hint = scene.create("indication1");
    hint.setSprite({"hint_hand"}, engine::kHidden, 3);
    hint.sprite()->setColour(engine::kShown);
    hint.sprite()->setOrder(10);
    EXPECT_EQ(hint.sprite()->colour(), engine::kShown);
    EXPECT_EQ(hint.sprite()->order(), 10);
    auto colours = engine.events().ofType("colour");
    // Only the later setColour counts. Neither the colour given on creation nor the new order
    // makes a "colour" event.
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].fields["name"], "indication1");
    EXPECT_EQ(colours[0].fields["rgba"], nlohmann::ordered_json({1.0, 1.0, 1.0, 1.0}));
}

TEST_F(MediaTest, SoundPlayStopAndPlayOnCreate) {
    engine::Object& pick = scene.create("pick");
    pick.setSound({.clip = "pick"});
    EXPECT_TRUE(engine.events().ofType("sound").empty());  // not on creation unless asked
    pick.sound()->play();
    EXPECT_TRUE(pick.sound()->playing());
    pick.sound()->stop();
    EXPECT_FALSE(pick.sound()->playing());

    engine::Object& music = scene.create("music");
    music.setSound({.clip = "music_loop", .loop = true, .playOnCreate = true});
    EXPECT_TRUE(music.sound()->playing());
    // A sound that ends this way stops playing without an event, which is why the count below is
    // three and not four.
    music.sound()->finished();
    EXPECT_FALSE(music.sound()->playing());

    auto sounds = engine.events().ofType("sound");
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].fields, (nlohmann::ordered_json{{"name", "pick"}, {"action", "play"}, {"clip", "pick"}, {"loop", false}}));
    EXPECT_EQ(sounds[1].fields, (nlohmann::ordered_json{{"name", "pick"}, {"action", "stop"}}));
    EXPECT_EQ(sounds[2].fields["name"], "music");
    EXPECT_EQ(sounds[2].fields["loop"], true);
}

TEST_F(MediaTest, UiImageEnabledAndDisabled) {
    engine::Object& star = scene.create("starOn1");
    star.setImage("star_on", false);
    star.image()->setEnabled(true);
    EXPECT_TRUE(star.image()->enabled());
    auto events = engine.events().ofType("image");
    // The disabled state given on creation is not reported, only the change.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].fields, (nlohmann::ordered_json{{"name", "starOn1"}, {"enabled", true}}));
}

// Equal minimum and maximum values take the chance out of lifetime, speed and direction. An angle
// of 90 is straight up. With fadeOut at 0 the alpha starts to fall at birth.
engine::ParticleDef sparks() {
    engine::ParticleDef d;
    d.rate = 30;
    d.duration = 1;
    d.lifetimeMin = d.lifetimeMax = 0.5f;
    d.speedMin = d.speedMax = 2;
    d.angleMin = d.angleMax = 90;
    d.gravity = -4;
    d.sizeStart = 0.4f;
    d.sizeEnd = 0.1f;
    d.fadeOut = 0;
    return d;
}

TEST_F(MediaTest, ParticlesEmitAtTheirRateForTheirDuration) {
    engine::Object& fx = scene.create("TaskParticles");
    fx.setParticles(sparks());
    engine::Particles& p = *fx.particles();
    steps(10);
    EXPECT_TRUE(p.live().empty());  // nothing before play

    p.play();
    int spawned = 0;
    std::size_t before = 0;
    // Sixty steps are the one second of emission. At 30 a second and half a second of life, 30 *
    // 0.5 = 15 are alive at once; the check allows one either way for a birth or death on the edge
    // of a step.
    for (int i = 0; i < 60; ++i) {
        steps(1);
        // Lifetime 0.5 s: live count grows to 15 and stays there.
        spawned += static_cast<int>(p.live().size()) - static_cast<int>(before);
        before = p.live().size();
    }
    EXPECT_NEAR(static_cast<int>(p.live().size()), 15, 1);
    EXPECT_FALSE(p.playing());  // one second of emission, no loop
    advance(0.6);
    EXPECT_TRUE(p.live().empty());  // all have lived out their lifetime

    auto events = engine.events().ofType("particles");
    // Running out of time by itself adds no "stop" event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].fields, (nlohmann::ordered_json{{"name", "TaskParticles"}, {"action", "play"}}));
}

TEST_F(MediaTest, ParticleMotionSizeAndColourOverLife) {
    engine::ParticleDef d = sparks();
    // No steady rate and a burst of one leave a single particle to follow. It is there as soon as
    // play() returns, before any step.
    d.rate = 0;
    d.burst = 1;
    d.colours = {{1, 0, 0, 1}};
    engine::Object& fx = scene.create("fx");
    fx.setPosition({1, 2, 0});
    fx.setParticles(d);
    fx.particles()->play();
    ASSERT_EQ(fx.particles()->live().size(), 1u);
    steps(15);  // a quarter second, half the lifetime
    const engine::Particle& p = fx.particles()->live()[0];
    EXPECT_NEAR(p.position.x, 1, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 2 - 4 * 0.25f, 1e-3f);  // gravity slows the climb
    // The exact curve gives 2 + 2 * 0.25 - 0.5 * 4 * 0.25 * 0.25 = 2.375. The looser bound leaves
    // room for the error of moving in steps.
    EXPECT_GT(p.position.y, 2.3f);
    // Halfway between 0.4 and 0.1. The alpha below is likewise halfway from 1 to 0.
    EXPECT_NEAR(fx.particles()->sizeAt(p), 0.25f, 1e-3f);
    engine::Colour c = fx.particles()->colourAt(p);
    EXPECT_EQ(c.r, 1);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST_F(MediaTest, StoppedEmitterLetsLiveParticlesFinish) {
    engine::ParticleDef d = sparks();
    d.loop = true;
    engine::Object& fx = scene.create("bubbles");
    fx.setParticles(d);
    fx.particles()->play();
    // Twice the duration of one second, so only the loop can keep the emitter playing.
    advance(2);
    EXPECT_TRUE(fx.particles()->playing());  // a looping emitter runs until stopped
    fx.particles()->stop();
    std::size_t live = fx.particles()->live().size();
    EXPECT_GT(live, 0u);
    steps(1);
    EXPECT_LE(fx.particles()->live().size(), live);  // none added
    // Longer than the half second of life, so even a particle born just before the stop is gone.
    advance(0.6);
    EXPECT_TRUE(fx.particles()->live().empty());
    EXPECT_EQ(engine.events().ofType("particles").back().fields["action"], "stop");
}

TEST(Particles, SameSeedSameParticlesOtherSeedOthers) {
    // Each run builds its own engine, so the seed is the only thing that differs between runs. The
    // platform is declared first because the engine uses it and must be destroyed before it.
    auto run = [](std::uint32_t seed) {
        jftest::NullPlatform platform;
        engine::Engine e{engine::EngineConfig{.seed = seed}, platform};
        engine::Object& fx = e.startEmptyScene(1, "S").create("confetti");
        engine::ParticleDef d;
        d.burst = 20;
        d.area = {2, 1};
        fx.setParticles(d);
        fx.particles()->play();
        for (int i = 0; i < 10; ++i) e.step();
        std::vector<float> out;
        for (const engine::Particle& p : fx.particles()->live()) {
            out.push_back(p.position.x);
            out.push_back(p.position.y);
        }
        return out;
    };
    // The positions are compared exactly, with no tolerance: the same seed must repeat to the last
    // bit.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

// One clip of four frames at 8 a second, which is also the default that playDefault() starts.
engine::AnimatorDef walk(bool loop) {
    return {{{"walk", {{"walk_1", "walk_2", "walk_3", "walk_4"}, 8, loop}}}, "walk"};
}

TEST_F(MediaTest, AnimatorPlaysTheDefaultClip) {
    engine::Object& character = scene.create("characterAnimation");
    character.setSprite({"walk_1", {1, 2}}, engine::kShown, 0);
    character.setAnimator(walk(true));
    engine::Animator& a = *character.animator();
    steps(30);
    EXPECT_EQ(a.frame(), 0);  // waits for play
    a.playDefault();
    EXPECT_TRUE(a.playing());
    // 8 frames per second: a new frame every 7.5 steps.
    struct Sample { int steps, frame; };
    // The steps add up to 7, 8, 16, 23 and 31. Divided by 7.5 and rounded down they give frames 0,
    // 1, 2, 3 and 4, and the loop turns 4 back into 0.
    for (Sample s : {Sample{7, 0}, Sample{1, 1}, Sample{8, 2}, Sample{7, 3}, Sample{8, 0}}) {
        steps(s.steps);
        EXPECT_EQ(a.frame(), s.frame);
        EXPECT_EQ(character.sprite()->image().name, "walk_" + std::to_string(s.frame + 1));
    }
    EXPECT_EQ(character.sprite()->image().size.y, 2);  // frames keep the drawn size
    a.stop();
    steps(30);
    EXPECT_EQ(a.frame(), 0);  // stays on the frame it reached
    EXPECT_FALSE(a.playing());

    auto events = engine.events().ofType("animator");
    // Going round the loop is not reported, only the play and the stop.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].fields, (nlohmann::ordered_json{{"name", "characterAnimation"}, {"action", "play"}}));
    EXPECT_EQ(events[1].fields["action"], "stop");
}

TEST_F(MediaTest, OneShotClipHoldsItsLastFrame) {
    engine::Object& logo = scene.create("logo");
    logo.setSprite({"walk_1"}, engine::kShown, 0);
    logo.setAnimator(walk(false));
    logo.animator()->playDefault();
    // The clip lasts half a second, so it has long ended and must neither wrap round nor go blank.
    advance(2);
    EXPECT_EQ(logo.animator()->frame(), 3);
    EXPECT_FALSE(logo.animator()->playing());
    logo.animator()->playDefault();  // plays again from the start
    EXPECT_EQ(logo.animator()->frame(), 0);
}

TEST(Overlays, ShowReplacesCloseCallsBack) {
    engine::Overlays overlays;
    int closedA = 0;
    overlays.show({.id = "a", .title = "first", .onClosed = [&] { ++closedA; }});
    overlays.show({.id = "strip", .kind = engine::OverlayKind::TopStrip});
    overlays.show({.id = "a", .title = "second", .onClosed = [&] { ++closedA; }});
    // The second "a" takes the place of the first and goes behind the strip in the list.
    ASSERT_EQ(overlays.shown().size(), 2u);
    EXPECT_EQ(overlays.shown().back().title, "second");
    EXPECT_TRUE(overlays.blocking());
    overlays.close("a");
    overlays.close("a");
    // Being replaced does not count as being closed, and closing an id that is no longer shown
    // does nothing, so the callback ran just once.
    EXPECT_EQ(closedA, 1);
    EXPECT_FALSE(overlays.blocking());
    // The strip is still up. It covers a point near the top of the screen but not the middle, in
    // fractions of the screen counted from the top.
    EXPECT_TRUE(overlays.covers({0.5f, 0.05f}));
    EXPECT_FALSE(overlays.covers({0.5f, 0.5f}));
}

}  // namespace
