/*
 * Plays the loading of the truck as a chain in which each step starts the next. Tapping the doors
 * opens them and offers the first box; place then settles each box and offers its successor until
 * the fourth, which calls departure. From there two delayed operations start the drive and later
 * silence the engine. The gliding into slots and the offering come from SlotFilling.
 */
#include "game/stages/loading_scene.h"

#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/shell/rate_menu.h"

namespace game {

namespace {

using engine::Ease;
using engine::Space;

constexpr int kBoxes = 4;
constexpr int kRatingAfterBox = 2;

constexpr struct {
    ObjectName truck{"truck"}, doors{"doorButton"}, doorHint{"indication1"};
    std::array<ObjectName, 3> tyres{{{"tyre1"}, {"tyre2"}, {"tyre3"}}};
    std::array<ObjectName, 2> closedDoors{{{"doorRight"}, {"doorLeft"}}};
    std::array<ObjectName, 2> openDoors{{{"openRight"}, {"openLeft"}}};
    SoundName engineRuns{"truckSound"}, opening{"doorOpen"}, closing{"doorClose"}, thud{"boxThud"};
    OperationName drive{"moveTruck"}, quiet{"stopTruckSound"};
} kScene;

constexpr double kTruckLeaves = 1;
constexpr float kTruckGone = 9;  // local x
constexpr double kDrive = 3;
// Counted from the start of the drive, so the sound outlasts the truck's three-second move by one
// second.
constexpr double kEngineRuns = 4;

// Swaps the two pairs of door images by colour, so one pair shows while the other is hidden.
void setDoors(engine::Script& stage, bool open) {
    for (ObjectName door : kScene.openDoors) stage.setColour(door, open ? engine::kShown : engine::kHidden);
    for (ObjectName door : kScene.closedDoors) stage.setColour(door, open ? engine::kHidden : engine::kShown);
}

// Each box's place in the cargo space, left to right, its draw order rising
// so that a later box draws over the one before.
SlotFillingConfig loading() {
    return {.item = "Box",
            .tag = "boxes",
            .items = kBoxes,
            .slots = {{-2.223025f, -0.01770091f, 3}, {-0.93f, -0.01770091f, 4}, {0.36f, -0.01770091f, 5},
                      {1.67f, -0.01770091f, 6}},
            .place = "placeBox",
            .drop = "placeBoxes",
            .hint = "indication2",
            .restingOrder = 3};  // one above the truck's floor once let go
}

}  // namespace

LoadingScene::LoadingScene()
    : SlotFilling({.celebrationRevealsNext = true, .names = namesIn(kScene)}, loading()) {
    // moveTruck and stopTruckSound are started by name through kScene.drive and kScene.quiet, so
    // the spellings must agree.
    JF_OPERATION(doorButton);
    JF_OPERATION(applyDragBox1);
    JF_OPERATION(moveTruck);
    JF_OPERATION(stopTruckSound);
}

// Other names are ignored; a ratingMenu value of another type makes std::get throw.
void LoadingScene::setField(std::string_view name, const engine::FieldValue& value) {
    if (name == "ratingMenu") ratingMenu = std::get<engine::ObjectRef>(value);
}

void LoadingScene::opening() {
    for (ObjectName door : kScene.openDoors) hide(door);
}

void LoadingScene::doorButton() {
    hide(kScene.doorHint);
    // A second tap would otherwise offer the first box again.
    enableButton(kScene.doors, false);
    setDoors(*this, true);
    playSound(kScene.opening);
    applyDragBox1();
}

void LoadingScene::applyDragBox1() { offer(1); }

// Once a box is in its place it rides with the truck.
engine::Sequence LoadingScene::place(int n) {
    co_await glideIntoSlot(n);
    playSound(kScene.thud);
    // The last box returns early, so no fifth box is offered; departure does its parenting
    // instead.
    if (n == kBoxes) {
        departure();
        co_return;
    }
    setParent(item(n), kScene.truck);
    // The menu reference is first needed here, after box 2, and the next box is offered without
    // waiting for an answer.
    if (n == kRatingAfterBox) raiseRatingPrompt(engine().store(), engine::need(ratingMenu, "ratingMenu"));
    offer(n + 1);
}

void LoadingScene::departure() {
    finalCelebrations();
    setParent(item(kBoxes), kScene.truck);
    // The boxes are removed in the same call that closes the doors, a second before the truck
    // moves.
    for (int n = 1; n <= kBoxes; ++n) destroy(item(n));
    setDoors(*this, false);
    playSound(kScene.closing);
    invoke(kScene.drive, kTruckLeaves);
}

void LoadingScene::moveTruck() {
    playSound(kScene.engineRuns);
    move(kScene.truck, {.x = kTruckGone}, {.time = kDrive, .ease = Ease::Linear, .space = Space::Local});
    // 1500 degrees in 10 s is 150 a second, about 450 during the drive; the loop keeps the tyres
    // turning afterwards.
    for (ObjectName tyre : kScene.tyres)
        rotate(tyre, {.z = -1500}, {.time = 10, .ease = Ease::Linear, .loop = engine::LoopType::Loop});
    invoke(kScene.quiet, kEngineRuns);
}

void LoadingScene::stopTruckSound() { stopSound(kScene.engineRuns); }

}  // namespace game
