// Scene 3 played on its real scene file: three lever pulls, each sending one
// kind of fruit along "path1" on a fixed timetable, the lever's position and
// the baskets.
#include <array>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/stages/pipe_transfer.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::kFrameSlack;
using stagetest::Stage;

constexpr double kFrame = 1.0 / 60;

struct Pull {
    std::array<std::string, 4> fruits;
    std::array<double, 4> starts;  // along the path, from the pull
    std::array<double, 4> falls;   // falling body, from the pull
    std::string basket;
    double leverAfter;  // the lever is enabled again this long after the pull (0: never)
    double leverBack;   // it returns to rest as the full basket leaves (0: never)
};

const std::array<Pull, 3> kPulls{{
    {{"apple1", "apple2", "apple3", "apple4"}, {0, 0.6, 1.2, 1.8}, {0.1, 0.7, 1.3, 1.9}, "basketApple", 5.9, 2.9},
    {{"orange1", "orange2", "orange3", "orange4"}, {0, 0.6, 1.4, 2.2}, {0.1, 0.9, 1.7, 2.5}, "basketOrange", 6.5, 3.5},
    {{"strawbery1", "strawbery2", "strawbery3", "strawbery4"}, {0, 0.6, 1.4, 2.2}, {0.1, 0.9, 1.7, 2.5},
     "basketStrawbery", 0, 0},
}};

float lever(Stage& s) { return s.at("pipeLever").localEuler().z; }

TEST(Scene_4, ThreePullsSendEachKindOnItsTimetable) {
    Stage s(3);
    ASSERT_TRUE(s.loaded);
    ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("pipeLever"); }, 2));
    EXPECT_NEAR(s.since(), 1.0, kFrameSlack) << "after the first basket's slide-in";
    engine::Vec2 waiting = s.at("apple1").position().xy();

    for (std::size_t k = 0; k < kPulls.size(); ++k) {
        const Pull& p = kPulls[k];
        SCOPED_TRACE(p.basket);
        EXPECT_EQ(s.at("indication1").sprite()->colour().a, 1);
        std::size_t mark = s.h.mark();
        ASSERT_TRUE(s.h.tap("pipeLever"));
        const double pulled = s.h.engine().time();
        EXPECT_FALSE(s.enabled("pipeLever"));
        EXPECT_EQ(s.at("indication1").sprite()->colour().a, 0);
        EXPECT_FLOAT_EQ(lever(s), 30);

        // Frame by frame: when each fruit leaves its waiting place, and the lever's position.
        std::map<std::string, double> left;
        const double watch = p.leverAfter > 0 ? p.leverAfter : 6.0;
        while (s.h.engine().time() + kFrame - pulled < watch - kFrameSlack) {
            s.h.step();
            const double t = s.h.engine().time() - pulled;
            for (const auto& f : p.fruits)
                if (!left.count(f) && !(s.at(f).position().xy() == waiting)) left[f] = t;
            if (p.leverBack == 0 || t < p.leverBack - kFrameSlack) { EXPECT_FLOAT_EQ(lever(s), 30) << t; }
            if (p.leverBack > 0 && t > p.leverBack + kFrameSlack) { EXPECT_FLOAT_EQ(lever(s), 0) << t; }
            EXPECT_FALSE(s.enabled("pipeLever")) << t;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(p.fruits[i]);
            ASSERT_TRUE(left.count(p.fruits[i]));
            // A tween made in a frame moves the object from the next one.
            EXPECT_NEAR(left[p.fruits[i]], p.starts[i] + kFrame, kFrameSlack);
            auto body = s.timeOf("body", {{"name", p.fruits[i]}}, mark);
            ASSERT_TRUE(body);
            EXPECT_NEAR(*body - pulled, p.falls[i], kFrameSlack);
            EXPECT_EQ(s.at(p.fruits[i]).parent()->name(), p.basket);
        }
        if (p.leverAfter > 0) {
            s.h.step();
            EXPECT_TRUE(s.enabled("pipeLever"));
        }
    }
    EXPECT_FLOAT_EQ(lever(s), 30) << "stays pulled after the third";
    EXPECT_EQ(s.at("Scene_4").getComponent<game::Scene_4>()->count, 3);
}

TEST(Scene_4, TheLastBasketStaysAndTheNextButtonFollowsFiveAndAHalfSecondsAfterTheThirdPull) {
    Stage s(3);
    for (int pull = 1; pull <= 3; ++pull) {
        ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("pipeLever"); }, 8)) << pull;
        ASSERT_TRUE(s.h.tap("pipeLever"));
    }
    const double pulled = s.h.engine().time();
    engine::Vec3 basket = s.at("basketStrawbery").position();
    ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("nextButton"); }, 7));
    EXPECT_NEAR(s.h.engine().time() - pulled, 5.5, kFrameSlack);
    s.h.stepSeconds(1);
    EXPECT_EQ(s.at("basketStrawbery").position(), basket);
    EXPECT_FALSE(s.enabled("pipeLever"));
    s.h.tap("pipeLever");
    EXPECT_EQ(s.at("Scene_4").getComponent<game::Scene_4>()->count, 3) << "the lever is pulled three times only";
    EXPECT_EQ(s.count("particles", {{"name", "TaskParticles"}, {"action", "play"}}), 3);
}

// Every tween and sound of a whole play as the script gives it: the baskets
// slide in and out in their own local space, every fruit takes the pipe in 0.5 s.
TEST(Scene_4, TweensAndSoundsOfAWholePlay) {
    Stage s(3);
    ASSERT_TRUE(stagetest::playThrough(s));
    std::vector<stagetest::TweenRow> rows;
    for (const Pull& pull : kPulls) {
        rows.push_back({.object = pull.basket, .property = "localPosition", .target = {{"y", -2.21f}}, .time = 1});
        for (const std::string& fruit : pull.fruits)
            rows.push_back({.object = fruit, .property = "path", .target = "path1", .time = 0.5});
    }
    rows.push_back({.object = "basketApple", .property = "localPosition", .target = {{"x", -3.111308f}}, .time = 2});
    rows.push_back({.object = "basketOrange", .property = "localPosition", .target = {{"x", -0.5f}}, .time = 2});
    stagetest::expectTweens(s.h, rows);
    EXPECT_EQ(s.h.find("tween", {{"object", "basketStrawbery"}, {"action", "start"}}).size(), 1u) << "the last basket stays";
    stagetest::expectSounds(s.h, {"arrivalSound", "finalSound"});
}

}  // namespace
