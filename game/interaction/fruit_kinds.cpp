#include "game/interaction/fruit_kinds.h"

#include "engine/script/script.h"
#include "game/interaction/offer.h"

namespace game {

void exposeOffers(engine::Script& stage, const FruitKind& kind) {
    for (int n = 1; n <= kFruitsPerKind; ++n)
        stage.expose(kind.offer(n), [&stage, fruit = kind.fruit(n)] { offerForDrag(stage, fruit); });
}

}  // namespace game
