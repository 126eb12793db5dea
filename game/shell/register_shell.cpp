/*
 * Registers the shell's components, with the names and kinds of the fields each can be given. Both
 * must match what the component's setField reads: a name it does not compare against is ignored
 * there, and std::get throws when the value holds another type.
 */
#include "engine/data/component_registry.h"
#include "game/register.h"
#include "game/shell/end.h"
#include "game/shell/game_manager.h"
#include "game/shell/main_menu.h"
#include "game/shell/parents_corner.h"
#include "game/shell/rate_menu.h"
#include "game/shell/splash.h"

namespace game {

void registerShell(engine::ComponentRegistry& registry) {
    using engine::FieldKind;
    registry.add<Splash>({{"Logo", FieldKind::Object}});
    registry.add<BgSoundController>();
    registry.add<AdvertisementScript>({{"PelicanBannerID", FieldKind::String},
                                                              {"PelicanInterstitialID", FieldKind::String}});
    registry.add<MainMenu>();
    registry.add<End>();
    registry.add<RateMenu>({{"menu", FieldKind::Object}, {"Stars", FieldKind::Object}});
    registry.add<ParentsCorner>(
        {{"layer", FieldKind::Object}, {"about", FieldKind::Object}, {"version", FieldKind::Object}});
}

}  // namespace game
