#include "game/stages/pipe_transfer.h"

#include <array>
#include <string>

namespace game {

namespace {

using engine::Ease;
using engine::Space;

// One row per pull: the sequence, its fruits, the wait between each fruit's
// start along the pipe and its falling body, and the basket's way out.
struct PullRow {
    std::string_view sequence;
    std::array<std::string_view, 4> fruits;
    std::array<double, 4> fallAfter;
    std::string_view basket;
    float leaveX;                // local x the full basket leaves to
    std::string_view nextBasket;  // empty: the basket stays and the stage ends
};

constexpr std::array<PullRow, 3> kPulls{{
    {"appleAction", {"apple1", "apple2", "apple3", "apple4"}, {0.1, 0.1, 0.1, 0.1}, "basketApple", -3.111308f,
     "basketOrange"},
    {"orangeAction", {"orange1", "orange2", "orange3", "orange4"}, {0.1, 0.3, 0.3, 0.3}, "basketOrange", -0.5f,
     "basketStrawbery"},
    {"strawberyAction", {"strawbery1", "strawbery2", "strawbery3", "strawbery4"}, {0.1, 0.3, 0.3, 0.3},
     "basketStrawbery", 0, ""},
}};

constexpr float kUnderOutlet = -2.21f;
constexpr float kLeverPulled = 30;
constexpr std::string_view kPath = "path1";

}  // namespace

Scene_4::Scene_4() : StageScript({.hints = {"indication1"}}) {
    JF_OPERATION(indication1);
    JF_OPERATION(leverButton);
    for (std::size_t k = 0; k < kPulls.size(); ++k)
        exposeSequence(std::string(kPulls[k].sequence), [this, k] { return sendFruits(k); });
}

StageNames Scene_4::declaredNames() const {
    StageNames names{.objects = {"pipeLever"},
                     .sounds = {"arrivalSound"},
                     .operations = {"indication1"},
                     .paths = {std::string(kPath)}};
    for (const PullRow& row : kPulls) {
        names.objects.emplace_back(row.basket);
        names.objects.insert(names.objects.end(), row.fruits.begin(), row.fruits.end());
    }
    return names;
}

void Scene_4::opening() {
    count = 0;
    enableButton("pipeLever", false);
    move("basketApple", {.y = kUnderOutlet},
         {.time = 1, .ease = Ease::Linear, .space = Space::Local, .onComplete = "indication1"});
}

void Scene_4::indication1() {
    show("indication1");
    enableButton("pipeLever", true);
}

void Scene_4::leverButton() {
    count += 1;
    hide("indication1");
    enableButton("pipeLever", false);
    setLocalEuler("pipeLever", {0, 0, kLeverPulled});
    if (count >= 1 && count <= static_cast<int>(kPulls.size())) startSequence(kPulls[count - 1].sequence);
}

engine::Sequence Scene_4::sendFruits(std::size_t kind) {
    const PullRow& row = kPulls[kind];
    for (std::size_t i = 0; i < row.fruits.size(); ++i) {
        moveAlongPath(row.fruits[i], kPath, {.time = 0.5, .ease = Ease::Linear});
        co_await engine::wait(row.fallAfter[i]);
        addFallingBody(row.fruits[i]);
        co_await engine::wait(i + 1 < row.fruits.size() ? 0.5 : 1.0);
    }
    if (row.nextBasket.empty()) {
        finalCelebrations2();
        for (auto fruit : row.fruits) setParent(fruit, row.basket);
        co_return;
    }
    for (auto fruit : row.fruits) setParent(fruit, row.basket);
    move(row.basket, {.x = row.leaveX}, {.time = 2, .ease = Ease::Linear, .space = Space::Local});
    finalCelebrations();
    setLocalEuler("pipeLever", {0, 0, 0});
    co_await engine::wait(2);
    move(row.nextBasket, {.y = kUnderOutlet}, {.time = 1, .ease = Ease::Linear, .space = Space::Local});
    co_await engine::wait(1);
    playSound("arrivalSound");
    show("indication1");
    enableButton("pipeLever", true);
}

}  // namespace game
