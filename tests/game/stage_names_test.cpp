// Every name a stage's code relies on exists in its scene file: a typo in a
// table fails here, not a second into play. The stages are the scenes of the
// scene list whose script is a stage, so a new one is checked without a word here.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/scene_loader.h"
#include "game/interaction/stage.h"
#include "tests/game/stage_fixture.h"

namespace {

std::vector<int> everyScene() {
    std::vector<int> out;
    for (const engine::SceneListEntry& e : engine::loadSceneList(JF_SOURCE_ASSETS)) out.push_back(e.index);
    return out;
}

game::StageScript* stageOf(engine::Scene& scene) {
    engine::Object* o = scene.tryFind(scene.scriptName());
    return o ? o->getComponent<game::StageScript>() : nullptr;
}

class StageNames : public ::testing::TestWithParam<int> {};

TEST_P(StageNames, EveryNameAStageReliesOnIsInItsSceneFile) {
    stagetest::Stage s(GetParam());
    ASSERT_TRUE(s.loaded);
    game::StageScript* stage = stageOf(s.h.scene());
    if (!stage) GTEST_SKIP() << "scene " << GetParam() << " (" << s.h.scene().scriptName() << ") is not a stage";
    const game::StageNames names = stage->names();
    for (const std::string& name : names.objects) EXPECT_NE(s.h.scene().tryFind(name), nullptr) << "object " << name;
    for (const std::string& name : names.sounds) {
        ASSERT_NE(s.h.scene().tryFind(name), nullptr) << "sound " << name;
        EXPECT_NE(s.at(name).sound(), nullptr) << name << " carries no sound";
    }
    for (const std::string& op : names.operations) EXPECT_TRUE(stage->hasOperation(op)) << "operation " << op;
    for (const std::string& path : names.paths) EXPECT_NO_THROW((void)s.h.scene().path(path)) << "path " << path;
}

INSTANTIATE_TEST_SUITE_P(Scenes, StageNames, ::testing::ValuesIn(everyScene()),
                         [](const auto& info) { return "scene" + std::to_string(info.param); });

}  // namespace
