// Every name a stage's code relies on exists in its scene file: a typo in a
// table fails here, not a second into play.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/interaction/stage.h"
#include "tests/game/stage_fixture.h"

namespace {

// One row per stage, by build index.
const int kStages[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};

game::StageScript* stageOf(engine::Scene& scene) {
    for (engine::Object* o : scene.objects())
        for (engine::Component* c : o->components())
            if (auto* s = dynamic_cast<game::StageScript*>(c)) return s;
    return nullptr;
}

class StageNames : public ::testing::TestWithParam<int> {};

TEST_P(StageNames, EveryDeclaredNameIsInTheSceneFile) {
    stagetest::Stage s(GetParam());
    ASSERT_TRUE(s.loaded);
    game::StageScript* stage = stageOf(s.h.scene());
    ASSERT_NE(stage, nullptr) << "scene " << GetParam() << " has no stage script";
    for (const game::StageNames& names : {stage->familyNames(), stage->declaredNames()}) {
        for (const std::string& name : names.objects) EXPECT_NE(s.h.scene().tryFind(name), nullptr) << "object " << name;
        for (const std::string& name : names.sounds) {
            ASSERT_NE(s.h.scene().tryFind(name), nullptr) << "sound " << name;
            EXPECT_NE(s.at(name).sound(), nullptr) << name << " carries no sound";
        }
        for (const std::string& op : names.operations) EXPECT_TRUE(stage->hasOperation(op)) << "operation " << op;
        for (const std::string& path : names.paths)
            EXPECT_NO_THROW(s.h.scene().path(path)) << "path " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, StageNames, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return "scene" + std::to_string(info.param); });

}  // namespace
