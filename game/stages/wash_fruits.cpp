#include "game/stages/wash_fruits.h"

#include <array>
#include <string>

#include "engine/core/object.h"
#include "game/interaction/offer.h"

namespace game {

namespace {

using engine::Ease;
using engine::Space;

// One row per basket: the basket, its fruits in the order they fall, the
// basket brought in after it (none after the last).
struct BasketRow {
    std::string_view basket;
    std::array<std::string_view, 4> fruits;
    std::string_view next;
};

constexpr std::array<BasketRow, 3> kBaskets{{
    {"basketApple", {"apple1", "apple2", "apple3", "apple4"}, "basketOrange"},
    {"basketOrange", {"orange1", "orange2", "orange3", "orange4"}, "basketStrawbery"},
    {"basketStrawbery", {"strawbery1", "strawbery2", "strawbery3", "strawbery4"}, ""},
}};

constexpr std::array<std::string_view, 4> kTankLayers{"waterLayer", "layerApple", "layerOrange", "layerStrawbery"};
constexpr std::array<std::string_view, 3> kFruitLayers{"layerApple", "layerOrange", "layerStrawbery"};
constexpr std::array<std::string_view, 5> kButtonsOffAtStart{"basketApple", "basketOrange", "basketStrawbery",
                                                             "wheelButton", "washButton"};

constexpr float kBubbleIn = 1.27f, kBubbleOut = 3.73f;
constexpr float kBasketAtTank = -0.5f, kBasketGone = -6.15f;

std::string actionOf(std::string_view basket) { return std::string(basket) + "Action"; }

StageConfig stageConfig() {
    return {.hints = {"indication1", "indication2", "indication3", "indication4"},
            .dialogue = {{.show = "",
                          .voice = "washFruits",
                          .yIn = kBubbleIn,
                          .yOut = kBubbleOut,
                          .afterVoice = "removeMsgDialouge",
                          .afterRemove = "showBasketApple",
                          .afterRemoveDelay = kAtOnce}}};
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
    for (std::size_t b = 0; b < kBaskets.size(); ++b) {
        expose(std::string(kBaskets[b].basket), [this, b] { tapBasket(b); });
        exposeSequence(actionOf(kBaskets[b].basket), [this, b] { return tipBasket(b); });
    }
}

void WashFruits::opening() {
    enableButton("wheelButton2", false);
    for (auto button : kButtonsOffAtStart) enableButton(button, false);
    hide("waterAnimation");
    hide("bubbleAnimation");
    showBubble(0);
}

StageNames WashFruits::declaredNames() const {
    StageNames names{.objects = {"wheelButton", "wheelButton2", "washButton", "waterAnimation", "bubbleAnimation",
                                 "DepthMask", "waterParticles"},
                     .sounds = {"arrivalSound", "waterSound", "waterSplash"},
                     .operations = {"pauseWheelButton", "indication3", "indication4"}};
    for (const BasketRow& row : kBaskets) {
        names.objects.emplace_back(row.basket);
        names.objects.insert(names.objects.end(), row.fruits.begin(), row.fruits.end());
    }
    names.objects.insert(names.objects.end(), kTankLayers.begin(), kTankLayers.end());
    return names;
}

engine::Sequence WashFruits::showBasketApple() {
    co_await engine::wait(1);
    move("basketApple", {.x = kBasketAtTank}, {.time = 1, .ease = Ease::Linear});
    co_await engine::wait(0.5);
    playSound("arrivalSound");
    co_await engine::wait(0.5);
    addPulse(*this, "basketApple");
    enableButton("basketApple", true);
}

void WashFruits::tapBasket(std::size_t basket) {
    std::string_view name = kBaskets[basket].basket;
    stopTweens(name);
    enableButton(name, false);
    startSequence(actionOf(name));
}

engine::Sequence WashFruits::tipBasket(std::size_t basket) {
    const BasketRow& row = kBaskets[basket];
    rotate(row.basket, {.z = -75}, {.time = 0.5, .ease = Ease::Linear});
    co_await engine::wait(0.5);
    for (std::size_t i = 0; i < row.fruits.size(); ++i) {
        // The fruit leaves the basket: from here on gravity moves it, not the basket.
        find(row.fruits[i]).setParent(nullptr);
        addFallingBody(row.fruits[i]);
        co_await engine::wait(i + 1 < row.fruits.size() ? 0.5 : 1.0);
    }
    rotate(row.basket, {.z = 0}, {.time = 0.5, .ease = Ease::Linear});
    move(row.basket, {.x = kBasketGone}, {.time = 1.5, .ease = Ease::Linear});
    finalCelebrations();
    co_await engine::wait(2);
    if (row.next.empty()) {
        indication1();
        co_return;
    }
    move(row.next, {.x = kBasketAtTank}, {.time = 1.5, .ease = Ease::Linear});
    co_await engine::wait(0.5);
    playSound("arrivalSound");
    co_await engine::wait(1);
    addPulse(*this, row.next);
    enableButton(row.next, true);
}

void WashFruits::indication1() {
    show("indication1");
    enableButton("wheelButton", true);
}

void WashFruits::wheelButton() {
    hide("indication1");
    rotate("wheelButton", {.z = -1500}, {.speed = 20, .space = Space::Local});
    enableButton("wheelButton", false);
    invoke("pauseWheelButton", 1);
}

void WashFruits::pauseWheelButton() {
    destroy("DepthMask");
    pauseTweens("wheelButton");
    playSound("waterSound");
    playParticles("waterParticles");
    startSequence("fillTank");
}

engine::Sequence WashFruits::fillTank() {
    co_await engine::wait(1);
    for (auto layer : kTankLayers) scale(layer, {.x = 1, .y = 1}, {.time = 5, .ease = Ease::Linear});
    co_await engine::wait(5);
    stopSound("waterSound");
    stopParticles("waterParticles");
    co_await engine::wait(1);
    show("indication2");
    enableButton("washButton", true);
}

void WashFruits::washButton() {
    const int before = count;
    count += 1;
    if (before == 0)
        startWashing();
    else if (count == 2)
        stopWashing();
}

void WashFruits::startWashing() {
    for (auto layer : kFruitLayers)
        shakeScale(layer, {0.015f, 0.1f, 0}, {.time = 0.25, .ease = Ease::Linear, .loop = engine::LoopType::Loop});
    setLocalEuler("washButton", {0, 0, 180});
    enableButton("washButton", false);
    hide("indication2");
    show("waterAnimation");
    show("bubbleAnimation");
    playSound("waterSplash");
    playAnimation("waterAnimation");
    playAnimation("bubbleAnimation");
    invoke("indication3", 4);
}

void WashFruits::stopWashing() {
    finalCelebrations();
    stopSound("waterSplash");
    stopAnimation("bubbleAnimation");
    hide("bubbleAnimation");
    hide("waterAnimation");
    hide("indication3");
    setLocalEuler("washButton", {0, 0, 0});
    enableButton("washButton", false);
    stopAnimation("waterAnimation");
    for (auto layer : kFruitLayers) stopTweens(layer);
    invoke("indication4", 1);
}

void WashFruits::indication3() {
    show("indication3");
    enableButton("washButton", true);
}

void WashFruits::indication4() {
    show("indication4");
    enableButton("wheelButton2", true);
}

void WashFruits::wheelButton2() {
    hide("indication4");
    enableButton("wheelButton2", false);
    rotate("wheelButton2", {.z = -1500}, {.speed = 20, .space = Space::Local});
    startSequence("wheelButton2Action");
}

engine::Sequence WashFruits::wheelButton2Action() {
    co_await engine::wait(1);
    stopTweens("wheelButton2");
    for (auto layer : kTankLayers) scale(layer, {.x = 0, .y = 0}, {.time = 4, .ease = Ease::Linear});
    co_await engine::wait(3);
    finalCelebrations2();
}

}  // namespace game
