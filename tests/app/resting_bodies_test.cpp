// The scenes with falling bodies, played by tapping each button as the stage
// enables it: at the end of every phase each body rests on screen, and the
// fruit lie in the container the story puts them in.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay/autoplay.h"
#include "tests/game/resting_bodies.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::Stage;

const std::vector<std::string> kApples{"apple1", "apple2", "apple3", "apple4"};
const std::vector<std::string> kOranges{"orange1", "orange2", "orange3", "orange4"};
const std::vector<std::string> kStrawberries{"strawbery1", "strawbery2", "strawbery3", "strawbery4"};

// A phase ends when `button` is enabled for the `nth` time; then `bodies` lie in `container`.
struct Check {
    std::string button;
    int nth;
    std::vector<std::string> bodies;
    std::string container;
};

struct SceneCase {
    int index;
    std::vector<std::string> buttons;  // tapped whenever enabled, in this order of preference
    std::vector<Check> checks;         // in the order they come
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << "scene " << c.index; }

std::vector<std::string> all(std::initializer_list<std::vector<std::string>> kinds) {
    std::vector<std::string> out;
    for (const auto& k : kinds) out.insert(out.end(), k.begin(), k.end());
    return out;
}

const std::vector<SceneCase> kScenes{
    {2,
     {"basketApple", "basketOrange", "basketStrawbery", "wheelButton", "washButton", "wheelButton2"},
     {{"basketOrange", 1, kApples, "tank"},
      {"basketStrawbery", 1, all({kApples, kOranges}), "tank"},
      {"wheelButton", 1, all({kApples, kOranges, kStrawberries}), "tank"},
      {"nextButton", 1, all({kApples, kOranges, kStrawberries}), "tank"}}},
    {3,
     {"pipeLever"},
     {{"pipeLever", 2, kApples, "basketApple"},
      {"pipeLever", 3, kOranges, "basketOrange"},
      {"pipeLever", 3, kApples, "basketApple"},
      {"nextButton", 1, kStrawberries, "basketStrawbery"},
      {"nextButton", 1, kOranges, "basketOrange"},
      {"nextButton", 1, kApples, "basketApple"}}},
};

class RestingBodies : public testing::TestWithParam<SceneCase> {};

TEST_P(RestingBodies, EveryPhaseEndsWithItsFruitAtRestInsideTheirContainer) {
    const SceneCase& c = GetParam();
    Stage s(c.index);
    ASSERT_TRUE(s.loaded);
    std::map<std::string, int> enabledTimes;
    std::map<std::string, bool> wasEnabled;
    std::size_t next = 0;
    const double limit = 120;
    while (next < c.checks.size() && s.since() < limit) {
        s.h.step();
        for (const auto& name : c.buttons) {
            bool on = s.enabled(name);
            if (on && !wasEnabled[name]) ++enabledTimes[name];
            wasEnabled[name] = on;
        }
        bool nextOn = s.enabled("nextButton");
        if (nextOn && !wasEnabled["nextButton"]) ++enabledTimes["nextButton"];
        wasEnabled["nextButton"] = nextOn;
        while (next < c.checks.size() && enabledTimes[c.checks[next].button] >= c.checks[next].nth) {
            const Check& k = c.checks[next++];
            SCOPED_TRACE(k.button + " enabled #" + std::to_string(k.nth) + " at " + std::to_string(s.since()) + " s");
            EXPECT_TRUE(resting::allAtRestOnScreen(s.h.engine()));
            EXPECT_TRUE(resting::inside(s.h.engine(), k.bodies, k.container));
        }
        for (const auto& name : c.buttons) {
            if (!s.enabled(name)) continue;
            s.h.tap(name);
            break;
        }
    }
    EXPECT_EQ(next, c.checks.size()) << "the scene never reached every phase within " << limit << " s";
}

// The pipe's fruit tumble, spread and settle inside their basket before it
// drives off: at the frame the full basket starts to move, every fruit of the
// pull rests in it (heaped, not stacked in a column out of its top). Falling
// bodies meet a physics world that has a past, so the scene is also played
// after the washing stage, as in a whole game.
TEST(PipeBaskets, PulledFruitSettleInsideTheBasketBeforeItMoves) {
    for (bool afterWashing : {false, true}) {
        SCOPED_TRACE(afterWashing ? "after the washing stage" : "the scene alone");
        Stage s(afterWashing ? 2 : 3);
        ASSERT_TRUE(s.loaded);
        if (afterWashing) {
            app::Autoplay player(s.h.engine());
            ASSERT_TRUE(s.h.stepUntil([&] {
                player.beforeStep();
                return s.h.scene().index() == 3;
            }, 120));
            s.h.step();  // the pipe stage's opening
        }
        const std::vector<std::pair<std::string, std::vector<std::string>>> pulls{{"basketApple", kApples},
                                                                                  {"basketOrange", kOranges}};
        for (const auto& [basket, fruits] : pulls) {
            SCOPED_TRACE(basket);
            ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("pipeLever"); }, 10));
            ASSERT_TRUE(s.h.tap("pipeLever"));
            const float parked = s.at(basket).localPosition().x;
            ASSERT_TRUE(s.h.stepUntil([&] { return s.at(basket).localPosition().x != parked; }, 10));
            EXPECT_TRUE(resting::allAtRestOnScreen(s.h.engine()));
            EXPECT_TRUE(resting::inside(s.h.engine(), fruits, basket));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, RestingBodies, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<SceneCase>& i) { return "scene" + std::to_string(i.param.index); });

}  // namespace
