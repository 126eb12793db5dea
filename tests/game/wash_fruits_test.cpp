// Scene 2 played on its real scene file: one enabled button per phase, the
// fruits falling into the tank, the wash switch's lock, the draining and the
// next button.
#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/stages/wash_fruits.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::kFrameSlack;
using stagetest::Stage;

// enabledButtons() looks up all seven through Stage::enabled, which throws Missing for an absent
// object or one that is no button, so each must stay in the scene for the whole play.
const std::vector<std::string> kButtons{"basketApple", "basketOrange", "basketStrawbery", "wheelButton",
                                        "washButton",  "wheelButton2", "nextButton"};
const std::array<std::string, 4> kLayers{"waterLayer", "layerApple", "layerOrange", "layerStrawbery"};
// The order inside a row matters: a fruit's index sets the time it is expected to fall.
const std::map<std::string, std::array<std::string, 4>> kFruits{
    {"basketApple", {"apple1", "apple2", "apple3", "apple4"}},
    {"basketOrange", {"orange1", "orange2", "orange3", "orange4"}},
    {"basketStrawbery", {"strawbery1", "strawbery2", "strawbery3", "strawbery4"}},
};

// Each phase waits for one button; `after` is from the previous tap (the first: from the start).
struct Phase {
    std::string button;
    double after;
};
// The waits add up to 41 s from the opening to the next button. washButton stands twice in a row:
// its first tap brings the script's count to 1, its second to 2.
const std::array<Phase, 8> kPhases{{
    {"basketApple", 4.0},
    {"basketOrange", 6.5},
    {"basketStrawbery", 6.5},
    {"wheelButton", 5.0},
    {"washButton", 8.0},
    {"washButton", 4.0},
    {"wheelButton2", 1.0},
    {"nextButton", 6.0},
}};

// Filled by play() in engine time, so the tests can subtract these values from the times of trace
// events.
struct Played {
    std::map<std::string, double> tapped;  // last tap of each button
    double nextShown = 0;
};

// The names come in the order of kButtons, and an empty result means that none of them is enabled.
std::vector<std::string> enabledButtons(Stage& s) {
    std::vector<std::string> out;
    for (const auto& b : kButtons)
        if (s.enabled(b)) out.push_back(b);
    return out;
}

game::WashFruits& script(Stage& s) { return s.component<game::WashFruits>("WashFruits"); }

class WashFruitsRun : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test plays its own freshly loaded scene
    // 2.
    Stage s{2};
    Played played;

    // Plays every phase, checking that only its button is enabled and when.
    void play() {
        // The first wait has no tap before it, so it counts from the frame of the stage's opening.
        double previous = s.start;
        for (const Phase& p : kPhases) {
            SCOPED_TRACE(p.button);
            bool triedEarly = false;
            // Looks at every frame of the wait, so a button that is enabled too soon, even for one
            // frame, is caught.
            while (!s.enabled(p.button)) {
                ASSERT_EQ(enabledButtons(s), std::vector<std::string>{}) << "at " << s.since();
                // Ends a wait that would never finish: the first phase, due at 4 s, gives up at 5
                // s.
                ASSERT_LT(s.h.engine().time() - previous, p.after + 1) << "never enabled";
                // A count of 1 tells the second washButton phase from the first. The try comes
                // just past 2 s, about halfway through the 4 s lock, and does not move `previous`,
                // so the 4 s still run from the tap that turned the switch on.
                if (p.button == "washButton" && script(s).count == 1 && !triedEarly &&
                    s.h.engine().time() - previous > 2) {
                    triedEarly = true;  // the switch cannot be turned off before its lock ends
                    s.h.tap("washButton");
                    EXPECT_EQ(script(s).count, 1);
                    EXPECT_FLOAT_EQ(s.at("washButton").localEuler().z, 180);
                }
                s.h.step();
            }
            // The slack is half a frame, about 0.008 s, so a button one frame early or late fails.
            EXPECT_NEAR(s.h.engine().time() - previous, p.after, kFrameSlack);
            EXPECT_EQ(enabledButtons(s), std::vector<std::string>{p.button});
            // The next button is left untapped: its tap leads to scene 3, and the tests still read
            // scene 2 after play().
            if (p.button == "nextButton") {
                played.nextShown = s.h.engine().time();
                return;
            }
            ASSERT_TRUE(s.h.tap(p.button));
            previous = s.h.engine().time();
            played.tapped[p.button] = previous;
            // The next wait relies on this: were washButton still enabled after its first tap, its
            // second phase would end at 0 s instead of 4.
            EXPECT_FALSE(s.enabled(p.button)) << "disabled by its own tap";
        }
    }
};

TEST_F(WashFruitsRun, OneButtonPerPhaseInOrderAndOnTime) {
    ASSERT_TRUE(s.loaded);
    play();
    EXPECT_EQ(script(s).count, 2);
    EXPECT_FLOAT_EQ(s.at("washButton").localEuler().z, 0);
    s.h.tap("washButton");
    EXPECT_EQ(script(s).count, 2) << "the switch stays off after the second tap";
    ASSERT_TRUE(s.h.tap("nextButton"));
    s.h.step();
    EXPECT_EQ(s.h.scene().index(), 3);
}

// The landing is looked at only when the next button shows. The strawberries, the last to fall,
// are tipped 17 s in and the play ends at 41 s, so even the fourth has had about 22 s to settle.
TEST_F(WashFruitsRun, FruitsFallHalfASecondApartIntoTheTank) {
    play();
    for (const auto& [basket, fruits] : kFruits) {
        for (std::size_t i = 0; i < fruits.size(); ++i) {
            SCOPED_TRACE(fruits[i]);
            auto body = s.timeOf("body", {{"name", fruits[i]}});
            ASSERT_TRUE(body);
            // By index: apple1 gets its body 0.5 s after the basket's tap, apple4 0.5 + 0.5 * 3 =
            // 2 s after it.
            EXPECT_NEAR(*body - played.tapped[basket], 0.5 + 0.5 * static_cast<double>(i), kFrameSlack);
            // Landed on the tank's floor, at rest inside its walls.
            engine::Rect tank = s.at("tank").sprite()->bounds();
            // The fruit's position is tested, not its outline, so a fruit may overlap the edge of
            // the tank's bounds.
            engine::Vec2 at = s.at(fruits[i]).position().xy();
            EXPECT_TRUE(tank.contains(at)) << at.x << ", " << at.y;
            engine::Vec2 v = s.h.engine().physics().velocity(s.at(fruits[i]));
            EXPECT_LT(std::abs(v.x) + std::abs(v.y), 0.05);
        }
    }
}

TEST_F(WashFruitsRun, CelebratesFourTimesThenOnceMoreWithTheNextButtonOverAnEmptyTank) {
    play();
    auto plays = s.h.find("particles", {{"name", "TaskParticles"}, {"action", "play"}});
    ASSERT_EQ(plays.size(), 5u) << "three baskets, the washing, and the end";
    EXPECT_EQ(s.count("sound", {{"name", "finalSound"}, {"action", "play"}}), 5);
    EXPECT_EQ(s.count("button", {{"name", "nextButton"}, {"enabled", true}}), 1);
    // With the next button 6 s after the second wheel's tap, the last burst comes 4 s after that
    // tap.
    EXPECT_NEAR(played.nextShown - plays.back().t, 2.0, kFrameSlack);
    EXPECT_NEAR(played.nextShown - played.tapped["wheelButton2"], 6.0, kFrameSlack);
    for (const auto& layer : kLayers) {
        engine::Vec3 scale = s.at(layer).localScale();
        EXPECT_FLOAT_EQ(scale.x, 0) << layer;
        EXPECT_FLOAT_EQ(scale.y, 0) << layer;
    }
    // The first wheel may still own a tween as long as it does not run; the second must own none
    // at all, hence count instead of countRunning.
    EXPECT_EQ(s.h.engine().tweens().countRunning(s.at("wheelButton")), 0) << "the first wheel is paused";
    EXPECT_EQ(s.h.engine().tweens().count(s.at("wheelButton2")), 0) << "the second wheel is stopped";
    // Absence is what is expected here, so tryFind is used: Stage::at would throw.
    EXPECT_EQ(s.h.scene().tryFind("DepthMask"), nullptr);
}

// Every tween and sound of a whole play as the script gives it.
TEST(WashFruits, TweensAndSoundsOfAWholePlay) {
    Stage s(2);
    // playThrough stops once the next button is enabled and does not tap it. It checks no times,
    // only that the play ends within its 240 s.
    ASSERT_TRUE(stagetest::playThrough(s));
    using Row = stagetest::TweenRow;
    // A row without an ease expects "linear". The target picks the tweens a row speaks for, so one
    // basket can have a 1 s move to -0.5 and a 1.5 s move to -6.15 without the rows clashing.
    std::vector<Row> rows{
        {.object = "msgDialouge", .property = "position", .target = {{"y", 1.27f}}, .time = 1, .ease = "easeOutElastic"},
        {.object = "msgDialouge", .property = "position", .target = {{"y", 3.73f}}, .time = 1, .ease = "easeInElastic"},
        {.object = "basketApple", .property = "position", .target = {{"x", -0.5f}}, .time = 1},
        {.object = "basketOrange", .property = "position", .target = {{"x", -0.5f}}, .time = 1.5},
        {.object = "basketStrawbery", .property = "position", .target = {{"x", -0.5f}}, .time = 1.5},
    };
    for (const auto& [basket, fruits] : kFruits) {
        rows.push_back({.object = basket, .property = "rotation", .target = {{"z", -75}}, .time = 0.5});
        rows.push_back({.object = basket, .property = "rotation", .target = {{"z", 0}}, .time = 0.5});
        rows.push_back({.object = basket, .property = "position", .target = {{"x", -6.15f}}, .time = 1.5});
        // This row has no target, so it covers every scale tween of the basket: one with another
        // time, ease or loop fails it.
        rows.push_back(stagetest::pulseOf(basket));
    }
    // The wheels name no curve: the library's default.
    for (const char* wheel : {"wheelButton", "wheelButton2"})
        rows.push_back({.object = wheel, .property = "localRotation", .target = {{"z", -1500}}, .speed = 20,
                        .ease = "easeOutExpo"});
    // Each layer grows in 5 s and shrinks in 4 s; the shake is expected of the three fruit layers
    // only.
    for (const std::string& layer : kLayers) {
        rows.push_back({.object = layer, .property = "scale", .target = {{"x", 1}, {"y", 1}}, .time = 5});
        rows.push_back({.object = layer, .property = "scale", .target = {{"x", 0}, {"y", 0}}, .time = 4});
        if (layer != "waterLayer")
            rows.push_back({.object = layer, .property = "shake", .target = {{"x", 0.015f}, {"y", 0.1f}, {"z", 0}},
                            .time = 0.25, .loop = "loop"});
    }
    stagetest::expectTweens(s.h, rows);
    stagetest::expectSounds(s.h, {"washFruits", "arrivalSound", "waterSound", "waterSplash", "finalSound"});
}

TEST(WashFruits, ATappedBasketStopsPulsingAtOnce) {
    Stage s(2);
    // The first basket is due 4 s after the opening, so 5 s leave a second to spare.
    ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("basketApple"); }, 5));
    engine::Object& basket = s.at("basketApple");
    s.h.step();  // the pulse starts before the next frame
    EXPECT_GT(s.h.engine().tweens().countRunning(basket), 0);
    ASSERT_TRUE(s.h.tap("basketApple"));
    s.h.step();
    // Only the tipping rotation runs now; its end leaves the basket's scale where the pulse left it.
    engine::Vec3 scale = basket.localScale();
    // With the step before it this is about 0.42 s, still inside the 0.5 s tipping rotation. A
    // pulse left running would have changed the scale by then, so the comparison is exact.
    s.h.stepSeconds(0.4);
    EXPECT_EQ(basket.localScale(), scale);
    s.h.tap("basketApple");
    // One running action is the first tap's own; a second tap that got through would make it two.
    EXPECT_EQ(s.h.engine().scheduler().running(script(s), "basketAppleAction"), 1) << "a second tap does nothing";
}

}  // namespace
