#include "game/register.h"

namespace game {

void registerGameComponents(engine::ComponentRegistry& registry) {
    registerShell(registry);
    registerEffects(registry);
    registerDrag(registry);
    registerIdleHint(registry);
    registerStages(registry);
}

}  // namespace game
