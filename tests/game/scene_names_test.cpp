// Names gathered from a stage's tables: typed names anywhere in rows, arrays
// and nested rows are found; numbers and untyped texts are passed over.
#include <array>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "game/interaction/scene_names.h"

namespace {

using game::ObjectName;
using game::OperationName;
using game::PathName;
using game::SoundName;
using Texts = std::vector<std::string>;

struct Pour {
    ObjectName vessel;
    engine::Vec2 at;
    std::array<ObjectName, 2> layers;
    SoundName sound;
    double seconds;
    std::string_view untyped;
    ObjectName grows;  // empty in some rows
};

struct Bubble {
    float y;
    OperationName followUp;
};

struct Step {
    Bubble bubble;  // a row inside a row
    PathName path;
};

TEST(SceneNames, EveryTypedNameInTheTablesIsFound) {
    constexpr std::array<Pour, 2> pours{{
        {{"sugarPot"}, {0.9f, 0.7f}, {{{"sugarLayer"}, {"sugar"}}}, {"sugarSound"}, 5, "sugarPotAction", {"sugar"}},
        {{"glassWater"}, {-0.3f, 0.7f}, {{{"waterLayer"}, {""}}}, {"waterSound"}, 4, "glassWaterAction", {""}},
    }};
    constexpr struct {
        ObjectName head{"mixingMachine"};
        SoundName hum{"headSound"};
        int rounds = 31;
    } scene;
    constexpr Step step{{1.47f, {"enableMixer"}}, {"path1"}};

    game::StageNames names = game::namesIn(scene, pours, step);
    EXPECT_EQ(names.objects,
              (Texts{"mixingMachine", "sugarPot", "sugarLayer", "sugar", "sugar", "glassWater", "waterLayer"}));
    EXPECT_EQ(names.sounds, (Texts{"headSound", "sugarSound", "waterSound"}));
    EXPECT_EQ(names.operations, (Texts{"enableMixer"}));
    EXPECT_EQ(names.paths, (Texts{"path1"}));
}

}  // namespace
