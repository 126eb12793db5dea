/*
 * Calls each module's registration function in turn, all against the same registry passed in.
 */
#include "game/register.h"

namespace game {

void registerGameComponents(engine::ComponentRegistry& registry) {
    registerShell(registry);
    registerEffects(registry);
    registerDrag(registry);
    registerIdleHint(registry);
    registerLevelView(registry);
    registerStages(registry);
}

}  // namespace game
