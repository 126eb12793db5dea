// Registers every component type of the game with the engine, so that scene
// files and scripts can create them by name.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void registerGameComponents(engine::ComponentRegistry& registry);

// One per module, each beside the components it registers.
void registerShell(engine::ComponentRegistry& registry);    // game/shell
void registerEffects(engine::ComponentRegistry& registry);  // game/interaction/effects
void registerDrag(engine::ComponentRegistry& registry);     // game/interaction/drag
void registerIdleHint(engine::ComponentRegistry& registry); // game/interaction/idle_hint
void registerLevelView(engine::ComponentRegistry& registry); // game/interaction/level_view
void registerStages(engine::ComponentRegistry& registry);   // game/stages

}  // namespace game
