/*
 * Derives object names, tags and baskets from the kFruitKinds table and gives a stage one
 * operation per fruit that offers it for dragging. Fruits and pieces are numbered from 1, and the
 * lists keep the table's order.
 */
#include "game/interaction/fruit_kinds.h"

#include "engine/script/script.h"
#include "game/interaction/offer.h"

namespace game {

void exposeOffers(engine::Script& stage, const FruitKind& kind) {
    // The fruit's name is worked out now and kept in the operation, but the stage is held by
    // reference and must outlive it.
    for (int n = 1; n <= kFruitsPerKind; ++n)
        stage.expose(kind.offer(n), [&stage, fruit = kind.fruit(n)] { offerForDrag(stage, fruit); });
}

std::vector<std::string> fruitsOf(const FruitKind& kind) {
    std::vector<std::string> out;
    for (int n = 1; n <= kFruitsPerKind; ++n) out.push_back(kind.fruit(n));
    return out;
}

std::vector<std::string> allFruits() {
    std::vector<std::string> out;
    for (const FruitKind& kind : kFruitKinds)
        for (std::string& fruit : fruitsOf(kind)) out.push_back(std::move(fruit));
    return out;
}

std::vector<std::string> fruitTags() {
    std::vector<std::string> out;
    for (const FruitKind& kind : kFruitKinds) out.emplace_back(kind.tag);
    return out;
}

std::vector<std::string> baskets() {
    std::vector<std::string> out;
    for (const FruitKind& kind : kFruitKinds) out.emplace_back(kind.basket);
    return out;
}

// Grouped by kind, not by part: a kind's fruits, its basket, its pieces() object and then the
// single pieces, before the next kind begins.
StageNames namesOfKinds(KindParts parts) {
    StageNames out;
    for (const FruitKind& kind : kFruitKinds) {
        if (parts.fruits)
            for (std::string& fruit : fruitsOf(kind)) out.objects.push_back(std::move(fruit));
        if (parts.baskets) out.objects.emplace_back(kind.basket);
        if (parts.pieces) {
            out.objects.push_back(kind.pieces());
            for (int p = 1; p <= kPiecesPerKind; ++p) out.objects.push_back(kind.piece(p));
        }
    }
    return out;
}

}  // namespace game
