/*
 * Drives the washing stage through named operations and sequences, each of which prepares the
 * next. After the opening dialogue, bringBasket, tapBasket and tipBasket repeat for each fruit
 * kind; then the first wheel fills the tank, the wash switch starts and stops the shaking, and the
 * second wheel drains it. The water and fruit layers are shared by filling, washing and draining,
 * while the inherited count tells the switch's first tap from its second.
 */
#include "game/stages/wash_fruits.h"

#include <array>
#include <string>

#include "engine/core/object.h"
#include "game/interaction/fruit_kinds.h"
#include "game/interaction/offer.h"

namespace game {

namespace {

using engine::Ease;
using engine::Space;

constexpr struct {
    ObjectName wheel{"wheelButton"}, drainWheel{"wheelButton2"}, washSwitch{"washButton"};
    ObjectName waterAnimation{"waterAnimation"}, bubbleAnimation{"bubbleAnimation"};
    ObjectName mask{"DepthMask"}, pouring{"waterParticles"}, water{"waterLayer"};
    SoundName arrival{"arrivalSound"}, running{"waterSound"}, splash{"waterSplash"};
    OperationName pauseWheel{"pauseWheelButton"}, washAgain{"indication3"}, drainNext{"indication4"};
} kScene;

// The fruit of a kind in the tank: "layerApple".
std::string layerOf(const FruitKind& kind) { return "layer" + std::string(kind.title); }

// The water, then each kind's fruit: filled and drained together.
std::vector<std::string> tankLayers() {
    std::vector<std::string> out{kScene.water.str()};
    for (const FruitKind& kind : kFruitKinds) out.push_back(layerOf(kind));
    return out;
}

constexpr float kBubbleIn = 1.27f, kBubbleOut = 3.73f;
constexpr float kBasketAtTank = -0.5f, kBasketGone = -6.15f;
constexpr double kFirstBasketIn = 1, kNextBasketIn = 1.5;
constexpr double kArrivalSoundAfter = 0.5;
constexpr engine::Vec3 kWashShake{0.015f, 0.1f, 0};

// The constructor exposes the sequence under this name and tapBasket starts it by the same name,
// so both must build it here.
std::string actionOf(const FruitKind& kind) { return std::string(kind.basket) + "Action"; }

StageConfig stageConfig() {
    StageNames names = namesIn(kScene).add(namesOfKinds({.fruits = true, .baskets = true}));
    for (const FruitKind& kind : kFruitKinds) names.objects.push_back(layerOf(kind));
    return {.hints = {"indication1", "indication2", "indication3", "indication4"},
            .dialogue = {{.show = "",
                          .voice = "washFruits",
                          .yIn = kBubbleIn,
                          .yOut = kBubbleOut,
                          .afterVoice = "removeMsgDialouge",
                          .afterRemove = "showBasketApple",
                          .afterRemoveDelay = kAtOnce}},
            .names = std::move(names)};
}

}  // namespace

WashFruits::WashFruits() : StageScript(stageConfig()) {
    JF_OPERATION(indication1);
    JF_OPERATION(wheelButton);
    JF_OPERATION(pauseWheelButton);
    JF_OPERATION(washButton);
    JF_OPERATION(indication3);
    JF_OPERATION(indication4);
    JF_OPERATION(wheelButton2);
    JF_OPERATION(showBasketApple);
    JF_OPERATION(fillTank);
    JF_OPERATION(wheelButton2Action);
    for (std::size_t k = 0; k < kFruitKinds.size(); ++k) {
        expose(std::string(kFruitKinds[k].basket), [this, k] { tapBasket(k); });
        exposeSequence(actionOf(kFruitKinds[k]), [this, k] { return tipBasket(k); });
    }
}

// Nothing can be tapped until the dialogue is over: its removal leads to showBasketApple, and each
// later step enables its own button.
void WashFruits::opening() {
    enableButton(kScene.drainWheel, false);
    for (const FruitKind& kind : kFruitKinds) enableButton(kind.basket, false);
    enableButton(kScene.wheel, false);
    enableButton(kScene.washSwitch, false);
    hide(kScene.waterAnimation);
    hide(kScene.bubbleAnimation);
    showBubble(0);
}

// The basket slides in to the tank; the arrival sounds on the way, and once
// it is there it pulses and takes its tap.
engine::Sequence WashFruits::bringBasket(std::size_t kind, double seconds) {
    const std::string_view basket = kFruitKinds[kind].basket;
    // The slide is started but not awaited yet, so the sound falls within it. For the first
    // basket, which takes 1 s, it plays halfway, and the await below covers the other 0.5 s.
    engine::TweenHandle in = move(basket, {.x = kBasketAtTank}, {.time = seconds, .ease = Ease::Linear});
    co_await engine::wait(kArrivalSoundAfter);
    playSound(kScene.arrival);
    co_await in;
    addPulse(*this, basket);
    enableButton(basket, true);
}

engine::Sequence WashFruits::showBasketApple() {
    co_await engine::wait(1);
    // Started as a sequence of its own, so this one ends without waiting for the basket.
    startSequence("bringBasket", bringBasket(0, kFirstBasketIn));
}

void WashFruits::tapBasket(std::size_t kind) {
    const FruitKind& k = kFruitKinds[kind];
    // Clears the basket's running tweens before tipBasket rotates it, and disables it so that a
    // second tap cannot start the tipping again.
    stopTweens(k.basket);
    enableButton(k.basket, false);
    startSequence(actionOf(k));
}

engine::Sequence WashFruits::tipBasket(std::size_t kind) {
    const FruitKind& k = kFruitKinds[kind];
    co_await rotate(k.basket, {.z = -75}, {.time = 0.5, .ease = Ease::Linear});
    for (int n = 1; n <= kFruitsPerKind; ++n) {
        // The fruit leaves the basket: from here on gravity moves it, not the basket.
        find(k.fruit(n)).setParent(nullptr);
        addFallingBody(k.fruit(n));
        // Four fruits take 3 * 0.5 + 1.0 = 2.5 s; the longer last wait gives the final one time to
        // fall before the basket swings back.
        co_await engine::wait(n < kFruitsPerKind ? 0.5 : 1.0);
    }
    // The swing back and the departure run side by side, neither awaited. The 2 s wait below
    // outlasts the longer one, 1.5 s, so the next basket sets off only after this one is gone.
    rotate(k.basket, {.z = 0}, {.time = 0.5, .ease = Ease::Linear});
    move(k.basket, {.x = kBasketGone}, {.time = 1.5, .ease = Ease::Linear});
    finalCelebrations();
    co_await engine::wait(2);
    // After the last basket there is no kind + 1 to bring, so the chain passes to the first wheel.
    if (kind + 1 == kFruitKinds.size()) {
        indication1();
        co_return;
    }
    startSequence("bringBasket", bringBasket(kind + 1, kNextBasketIn));
}

void WashFruits::indication1() { offerTap("indication1", kScene.wheel); }

void WashFruits::wheelButton() {
    hide("indication1");
    rotate(kScene.wheel, {.z = -1500}, {.speed = 20, .space = Space::Local});
    enableButton(kScene.wheel, false);
    // The wheel turns for 1 s before pauseWheelButton halts it and lets the water run.
    invoke(kScene.pauseWheel, 1);
}

void WashFruits::pauseWheelButton() {
    destroy(kScene.mask);
    pauseTweens(kScene.wheel);
    playSound(kScene.running);
    playParticles(kScene.pouring);
    startSequence("fillTank");
}

engine::Sequence WashFruits::fillTank() {
    co_await engine::wait(1);
    engine::TweenHandle filled;
    // Each pass overwrites the handle, so only the last layer's move is awaited. That is enough
    // because all of them start together and last 5 s.
    for (const std::string& layer : tankLayers()) filled = scale(layer, {.x = 1, .y = 1}, {.time = 5, .ease = Ease::Linear});
    co_await filled;
    stopSound(kScene.running);
    stopParticles(kScene.pouring);
    co_await engine::wait(1);
    offerTap("indication2", kScene.washSwitch);
}

void WashFruits::washButton() {
    // The switch has one operation for on and off: the first tap takes count from 0 to 1 and
    // starts the washing, the second makes it 2 and stops it. Further taps only raise the count.
    const int before = count;
    count += 1;
    if (before == 0)
        startWashing();
    else if (count == 2)
        stopWashing();
}

void WashFruits::startWashing() {
    // These shakes loop without end, until stopWashing stops the tweens of the same layers.
    for (const FruitKind& kind : kFruitKinds)
        shakeScale(layerOf(kind), kWashShake, {.time = 0.25, .ease = Ease::Linear, .loop = engine::LoopType::Loop});
    setLocalEuler(kScene.washSwitch, {0, 0, 180});
    enableButton(kScene.washSwitch, false);
    hide("indication2");
    show(kScene.waterAnimation);
    show(kScene.bubbleAnimation);
    playSound(kScene.splash);
    playAnimation(kScene.waterAnimation);
    playAnimation(kScene.bubbleAnimation);
    // The switch stays disabled for these 4 s, after which indication3 offers it for the second
    // tap.
    invoke(kScene.washAgain, 4);
}

void WashFruits::stopWashing() {
    finalCelebrations();
    stopSound(kScene.splash);
    stopAnimation(kScene.bubbleAnimation);
    hide(kScene.bubbleAnimation);
    hide(kScene.waterAnimation);
    hide("indication3");
    setLocalEuler(kScene.washSwitch, {0, 0, 0});
    enableButton(kScene.washSwitch, false);
    stopAnimation(kScene.waterAnimation);
    // The looping shakes must end before the drain, which scales the same layers down to 0.
    for (const FruitKind& kind : kFruitKinds) stopTweens(layerOf(kind));
    invoke(kScene.drainNext, 1);
}

void WashFruits::indication3() { offerTap("indication3", kScene.washSwitch); }

void WashFruits::indication4() { offerTap("indication4", kScene.drainWheel); }

void WashFruits::wheelButton2() {
    hide("indication4");
    enableButton(kScene.drainWheel, false);
    rotate(kScene.drainWheel, {.z = -1500}, {.speed = 20, .space = Space::Local});
    startSequence("wheelButton2Action");
}

engine::Sequence WashFruits::wheelButton2Action() {
    co_await engine::wait(1);
    // The wheel is given a turn of 1 s, then stopped as the layers begin to shrink.
    stopTweens(kScene.drainWheel);
    for (const std::string& layer : tankLayers()) scale(layer, {.x = 0, .y = 0}, {.time = 4, .ease = Ease::Linear});
    // One second shorter than the 4 s drain, so the celebration begins while the last of the water
    // is still going down.
    co_await engine::wait(3);
    finalCelebrations2();
}

}  // namespace game
