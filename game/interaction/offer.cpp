/*
 * Looks an object up by name on the stage and attaches components to it: drag with pulse, or the
 * pulse alone.
 */
#include "game/interaction/offer.h"

#include "engine/core/object.h"
#include "game/interaction/drag.h"
#include "game/interaction/effects.h"

namespace game {

void offerForDrag(engine::Script& stage, std::string_view name) {
    engine::Object& o = stage.find(name);
    o.addComponent<Drag>();
    o.addComponent<ScaleBtnEffect>();
}

void addPulse(engine::Script& stage, std::string_view name) { stage.find(name).addComponent<ScaleBtnEffect>(); }

}  // namespace game
