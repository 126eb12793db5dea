/*
 * Runs the pipe stage as a chain in which each link starts the next. opening slides the first
 * basket under the outlet, and the end of that move calls indication1, which offers the lever.
 * leverButton starts the sequence of the current pull; sendFruits drops the fruits, exchanges the
 * baskets and offers the lever again, until the last kind ends the chain.
 */
#include "game/stages/pipe_transfer.h"

#include <array>
#include <string>

#include "game/interaction/fruit_kinds.h"

namespace game {

namespace {

using engine::Ease;
using engine::Space;

// One row per pull, in the order of the fruit kinds: the wait between each
// fruit's start along the pipe and its falling body, and the local x the
// full basket leaves to (the last basket stays).
struct PullRow {
    std::array<double, kFruitsPerKind> fallAfter;
    float leaveX;
};

constexpr std::array<PullRow, kFruitKinds.size()> kPulls{{
    {{0.1, 0.1, 0.1, 0.1}, -3.111308f},
    {{0.1, 0.3, 0.3, 0.3}, -0.5f},
    {{0.1, 0.3, 0.3, 0.3}, 0},
}};

constexpr struct {
    ObjectName lever{"pipeLever"};
    SoundName arrival{"arrivalSound"};
    PathName pipe{"path1"};
    OperationName basketIn{"indication1"};
} kScene;

constexpr float kUnderOutlet = -2.21f;
constexpr float kLeverPulled = 30;

// "appleAction": the sequence of one pull.
std::string pullOf(const FruitKind& kind) { return std::string(kind.kind) + "Action"; }

}  // namespace

Scene_4::Scene_4()
    : StageScript({.hints = {"indication1"},
                   .names = namesIn(kScene).add(namesOfKinds({.fruits = true, .baskets = true}))}) {
    JF_OPERATION(indication1);
    JF_OPERATION(leverButton);
    for (std::size_t k = 0; k < kFruitKinds.size(); ++k)
        exposeSequence(pullOf(kFruitKinds[k]), [this, k] { return sendFruits(k); });
}

void Scene_4::opening() {
    count = 0;
    enableButton(kScene.lever, false);
    move(kFruitKinds[0].basket, {.y = kUnderOutlet},
         {.time = 1, .ease = Ease::Linear, .space = Space::Local, .onComplete = kScene.basketIn});
}

void Scene_4::indication1() { offerTap("indication1", kScene.lever); }

void Scene_4::leverButton() {
    hide("indication1");
    enableButton(kScene.lever, false);
    setLocalEuler(kScene.lever, {0, 0, kLeverPulled});
    // Pulls are numbered from 1 and kinds from 0, so pull 1 starts the sequence of kFruitKinds[0].
    startCounted(static_cast<int>(kFruitKinds.size()), [](int pull) { return pullOf(kFruitKinds[pull - 1]); });
}

engine::Sequence Scene_4::sendFruits(std::size_t kind) {
    const FruitKind& k = kFruitKinds[kind];
    const PullRow& row = kPulls[kind];
    for (int n = 1; n <= kFruitsPerKind; ++n) {
        moveAlongPath(k.fruit(n), kScene.pipe, {.time = 0.5, .ease = Ease::Linear});
        // The path move takes 0.5 s and these waits are shorter, so the body is added while that
        // move is under way. After a wait of 0.3 the next fruit starts 0.3 + 0.5 = 0.8 s behind
        // this one.
        co_await engine::wait(row.fallAfter[n - 1]);
        addFallingBody(k.fruit(n));
        co_await engine::wait(n < kFruitsPerKind ? 0.5 : 1.0);
    }
    // The last kind returns here, which keeps kFruitKinds[kind + 1] below in range and leaves its
    // row's leaveX unread.
    if (kind + 1 == kFruitKinds.size()) {
        finalCelebrations2();
        for (int n = 1; n <= kFruitsPerKind; ++n) setParent(k.fruit(n), k.basket);
        co_return;
    }
    // Parented before the basket moves, so that the fruits travel with it.
    for (int n = 1; n <= kFruitsPerKind; ++n) setParent(k.fruit(n), k.basket);
    engine::TweenHandle away = move(k.basket, {.x = row.leaveX}, {.time = 2, .ease = Ease::Linear, .space = Space::Local});
    finalCelebrations();
    setLocalEuler(kScene.lever, {0, 0, 0});
    co_await away;
    co_await move(kFruitKinds[kind + 1].basket, {.y = kUnderOutlet}, {.time = 1, .ease = Ease::Linear, .space = Space::Local});
    playSound(kScene.arrival);
    offerTap("indication1", kScene.lever);
}

}  // namespace game
