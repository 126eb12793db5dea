#include "game/stages/select_fruits.h"

#include <array>
#include <string>

#include "game/interaction/fruit_kinds.h"
#include "game/platform/analytics.h"

namespace game {

namespace {

// The place of each fruit in its basket (local to the fruit's parent) and the
// pause before the next kind, one row per fruit kind in line order.
struct KindRow {
    std::array<engine::Vec2, kFruitsPerKind> places;
    double pause;  // before the next kind's first fruit
};

constexpr std::array<KindRow, kFruitKinds.size()> kKinds{{
    {{{{-0.1671684f, -2.115681f}, {-0.72f, -1.889001f}, {0.3507128f, -1.78f}, {-0.18f, -1.737881f}}}, 2.5},
    {{{{-0.09039415f, -2.125986f}, {0.2937794f, -1.977167f}, {-0.5932285f, -1.934647f}, {-0.1821256f, -1.764568f}}},
     2.0},
    {{{{0.164505f, -2.171206f}, {0.4514122f, -1.983549f}, {-0.4183006f, -2.022982f}, {-0.09390402f, -1.866381f}}}, 0},
}};

constexpr double kNextFruitDelay = 1.0;

constexpr struct {
    SoundName arrival{"arrivalSound"};
} kScene;

// Each kind is sorted into its own basket: one zone and one hint per kind.
DragRules sortingDrags() {
    const Orders raised{.object = 10}, resting{.object = 2};
    DragRules rules;
    for (std::size_t k = 0; k < kFruitKinds.size(); ++k) {
        const std::string n = std::to_string(k + 1), hint = "indication" + n;
        rules.holds.push_back({byTag({std::string(kFruitKinds[k].tag)}), raised, resting, hint});
        rules.drops.push_back({"rect" + n, byName(fruitsOf(kFruitKinds[k])), resting, {}, false, hint});
    }
    return rules;
}

StageConfig stageConfig() {
    return {.hints = {"indication1", "indication2", "indication3"},
            .dialogue = {{.show = "",
                          .remove = "",
                          .voice = "selectFruits",
                          .yIn = 1.26f,
                          .afterVoice = kFruitKinds[0].offer(1),
                          .afterVoiceDelay = kNextFruitDelay}},
            .drags = sortingDrags(),
            .names = namesIn(kScene).add(namesOfKinds({.fruits = true}))};
}

}  // namespace

SelectFruits::SelectFruits() : StageScript(stageConfig()) {
    for (std::size_t k = 0; k < kFruitKinds.size(); ++k) {
        exposeOffers(*this, kFruitKinds[k]);
        for (int n = 1; n <= kFruitsPerKind; ++n) expose(kFruitKinds[k].fruit(n), [this, k, n] { settle(k, n); });
    }
}

void SelectFruits::firstSteps() {
    platform::analytics().addProgressionEvent(platform::ProgressionStatus::Start, "game");
}

void SelectFruits::opening() {
    playSound(kScene.arrival);
    showBubble(0);
}

void SelectFruits::settle(std::size_t kind, int number) {
    const FruitKind& fruitKind = kFruitKinds[kind];
    const bool lastKind = kind + 1 == kFruitKinds.size();
    const bool last = number == kFruitsPerKind && lastKind;
    // The last fruit celebrates first and settles second, in the same frame.
    if (last) finalCelebrations2();
    engine::Vec2 place = kKinds[kind].places[number - 1];
    move(fruitKind.fruit(number), {.x = place.x, .y = place.y},
         {.time = 0.5, .ease = engine::Ease::Linear, .space = engine::Space::Local});
    if (last) return;
    if (number < kFruitsPerKind) {
        invoke(fruitKind.offer(number + 1), kNextFruitDelay);
        return;
    }
    finalCelebrations();
    invoke(kFruitKinds[kind + 1].offer(1), kKinds[kind].pause);
}

}  // namespace game
