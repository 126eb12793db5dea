#include "game/stages/cutting_fruits.h"

#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/interaction/fruit_kinds.h"
#include "game/shell/exhibit_ads.h"

namespace game {

namespace {

using engine::Ease;
using engine::Space;

// The four places on the machine's tray, local to the fruit's basket (where
// the fruit waits), filled in this order by every kind.
constexpr std::array<engine::Vec2, kFruitsPerKind> kPlaces{{{4.55f, 2.93f}, {3.83f, 2.93f}, {3.1f, 2.93f}, {2.42f, 2.93f}}};

// The wait between the celebration of a kind's fourth fruit and its basket's
// move under the machine, one row per kind in line order.
constexpr std::array<double, kFruitKinds.size()> kBeforeBasket{1.0, 1.5, 1.5};

// Baskets, local to the row they stand in.
constexpr float kUnderMachineX = 2.33f, kUnderMachineY = 0;
constexpr float kWaitingX = -1.11f;  // where the next kind's basket comes in
constexpr float kGoneX = 6.25f;      // off the right edge

constexpr float kBubbleIn = 1.54f, kBubbleOut = 3.7f;
constexpr double kBubbleLeavesAfter = 2;
constexpr double kFirstOfferAfterVoice = 3;
constexpr double kNextFruitDelay = 1;
constexpr float kHandlePulled = 180;
constexpr int kCuts = static_cast<int>(kFruitKinds.size()) * kFruitsPerKind;

constexpr struct {
    ObjectName stage{"CuttingFruits"}, handle{"machineButton"}, bubble{"msgDialouge"};
    SoundName arrival{"arrivalSound"}, cut{"cuttingSound"};
} kScene;

std::string placing(const FruitKind& kind) { return std::string(kind.kind) + "4Action"; }
std::string cutting(const FruitKind& kind, int fruit) {
    return "cutting" + std::string(kind.title) + std::to_string(fruit);
}

// Every fruit goes onto the machine: one zone and one hint for all of them.
DragRules cuttingDrags() {
    const Orders raised{.object = 10}, resting{.object = 2};
    return {.holds = {{byTag(fruitTags()), raised, resting, "indication1"}},
            .drops = {{"rect1", byName(allFruits()), resting, {}, false, "indication1"}}};
}

StageConfig stageConfig() {
    return {.hints = {"indication1", "indication2"},
            .dialogue = {{.show = "",
                          .remove = "",
                          .voice = "cutFruits",
                          .yIn = kBubbleIn,
                          .yOut = kBubbleOut,
                          .afterVoice = kFruitKinds[0].offer(1),
                          .afterVoiceDelay = kFirstOfferAfterVoice}},
            .drags = cuttingDrags(),
            .names = namesIn(kScene).add(namesOfKinds({.fruits = true, .baskets = true, .pieces = true}))};
}

}  // namespace

CuttingFruits::CuttingFruits() : StageScript(stageConfig()) {
    JF_OPERATION(indication2);
    JF_OPERATION(machineButton);
    for (std::size_t k = 0; k < kFruitKinds.size(); ++k) {
        const FruitKind& kind = kFruitKinds[k];
        exposeOffers(*this, kind);
        for (int n = 1; n < kFruitsPerKind; ++n) expose(kind.fruit(n), [this, k, n] { place(k, n); });
        expose(kind.fruit(kFruitsPerKind), [this, name = placing(kind)] { startSequence(name); });
        exposeSequence(placing(kind), [this, k] { return placeFourth(k); });
        for (int n = 1; n <= kFruitsPerKind; ++n) exposeSequence(cutting(kind, n), [this, k, n] { return cut(k, n); });
    }
}

void CuttingFruits::firstSteps() { ExhibitAds::Instance().ShowVistaAdvertisement(); }

void CuttingFruits::opening() {
    // The later kinds' pieces wait in the machine without colliders until the basket before theirs is gone.
    for (std::size_t k = 1; k < kFruitKinds.size(); ++k)
        for (int p = 1; p <= kPiecesPerKind; ++p) enableCollider(kFruitKinds[k].piece(p), false);
    enableButton(kScene.handle, false);
    playSound(kScene.arrival);
    showBubble(0);
    move(kScene.bubble, {.y = kBubbleOut}, {.time = 1, .delay = kBubbleLeavesAfter, .ease = Ease::OutElastic});
}

// The place is local to the basket the fruit comes in.
engine::TweenHandle CuttingFruits::moveToPlace(std::size_t kind, int fruit) {
    const engine::Vec2 at = kPlaces[fruit - 1];
    return move(kFruitKinds[kind].fruit(fruit), {.x = at.x, .y = at.y},
                {.time = 0.5, .ease = Ease::Linear, .space = Space::Local});
}

void CuttingFruits::place(std::size_t kind, int fruit) {
    moveToPlace(kind, fruit);
    invoke(kFruitKinds[kind].offer(fruit + 1), kNextFruitDelay);
}

engine::Sequence CuttingFruits::placeFourth(std::size_t kind) {
    const FruitKind& k = kFruitKinds[kind];
    co_await moveToPlace(kind, kFruitsPerKind);
    finalCelebrations();
    // The fruit stay on the machine when their basket moves.
    for (int n = 1; n <= kFruitsPerKind; ++n) setParent(k.fruit(n), kScene.stage);
    co_await engine::wait(kBeforeBasket[kind]);
    co_await move(k.basket, {.x = kUnderMachineX, .y = kUnderMachineY},
                  {.time = 1, .ease = Ease::Linear, .space = Space::Local});
    indication2();
}

void CuttingFruits::indication2() { offerTap("indication2", kScene.handle); }

void CuttingFruits::machineButton() {
    hide("indication2");
    startCounted(kCuts, [](int cut) {
        return cutting(kFruitKinds[(cut - 1) / kFruitsPerKind], (cut - 1) % kFruitsPerKind + 1);
    });
}

engine::Sequence CuttingFruits::cut(std::size_t kind, int fruit) {
    const FruitKind& k = kFruitKinds[kind];
    playSound(kScene.cut);
    enableButton(kScene.handle, false);
    setLocalEuler(kScene.handle, {0, 0, kHandlePulled});
    destroy(k.fruit(fruit));
    co_await engine::wait(0.5);
    setLocalEuler(kScene.handle, {0, 0, 0});
    co_await engine::wait(0.5);
    for (int p = kPiecesPerFruit * (fruit - 1) + 1; p <= kPiecesPerFruit * fruit; ++p) addFallingBody(k.piece(p));
    if (fruit < kFruitsPerKind) {
        co_await engine::wait(1);
        indication2();
        co_return;
    }
    co_await engine::wait(0.5);
    const bool lastKind = kind + 1 == kFruitKinds.size();
    if (lastKind) {
        finalCelebrations2();
        co_await engine::wait(1);
        setParent(k.pieces(), k.basket);
        co_await engine::wait(0.5);
        // The last basket leaves and stays where it went.
        move(k.basket, {.x = kGoneX}, {.time = 2, .ease = Ease::Linear, .space = Space::Local});
        co_return;
    }
    const FruitKind& next = kFruitKinds[kind + 1];
    finalCelebrations();
    co_await engine::wait(1);
    setParent(k.pieces(), k.basket);
    move(k.basket, {.x = kGoneX}, {.time = 2, .ease = Ease::Linear, .space = Space::Local});
    co_await move(next.basket, {.x = kWaitingX}, {.time = 2, .ease = Ease::Linear, .space = Space::Local});
    destroy(k.basket);
    for (int p = 1; p <= kPiecesPerKind; ++p) enableCollider(next.piece(p), true);
    call(next.offer(1));
}

}  // namespace game
