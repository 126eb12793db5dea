/*
 * Adds the stage script types to the engine's component registry, in one call that takes the
 * registry from outside.
 */
#include "engine/data/component_registry.h"
#include "game/register.h"
#include "game/stages/apply_cap.h"
#include "game/stages/cutting_fruits.h"
#include "game/stages/filling_jam.h"
#include "game/stages/jar_packing.h"
#include "game/stages/loading_scene.h"
#include "game/stages/mixing_ingredients.h"
#include "game/stages/pipe_transfer.h"
#include "game/stages/select_fruits.h"
#include "game/stages/wash_fruits.h"

namespace game {

void registerStages(engine::ComponentRegistry& registry) {
    registry.add<SelectFruits>();
    registry.add<WashFruits>();
    registry.add<Scene_4>();
    registry.add<CuttingFruits>();
    registry.add<MixingIngredients>();
    registry.add<FillingJam>();
    registry.add<ApplyCap>();
    registry.add<JarPacking>();
    // Unlike the types above, this one is added with a field list: ratingMenu, declared as a
    // reference of kind Object.
    registry.add<LoadingScene>({{"ratingMenu", engine::FieldKind::Object}});
}

}  // namespace game
