#include "game/stages/loading_scene.h"

#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/interaction/offer.h"
#include "game/shell/rate_menu.h"

namespace game {

namespace {

using engine::Ease;
using engine::Space;

// Each box's place in the cargo space (local to its parent at the time of the
// move) and its draw order there, left to right.
struct CargoPlace {
    float x, y;
    int order;
};

constexpr int kBoxes = 4;
constexpr std::array<CargoPlace, kBoxes> kCargo{{
    {-2.223025f, -0.01770091f, 3},
    {-0.93f, -0.01770091f, 4},
    {0.36f, -0.01770091f, 5},
    {1.67f, -0.01770091f, 6},
}};
constexpr int kRatingAfterBox = 2;

constexpr std::array<const char*, 3> kTyres{"tyre1", "tyre2", "tyre3"};
constexpr std::array<const char*, 2> kClosedDoors{"doorRight", "doorLeft"};
constexpr std::array<const char*, 2> kOpenDoors{"openRight", "openLeft"};

constexpr double kLoad = 0.5;  // a box gliding to its place
constexpr double kTruckLeaves = 1;
constexpr float kTruckGone = 9;  // local x
constexpr double kDrive = 3;
constexpr double kEngineRuns = 4;

std::string box(int n) { return "Box" + std::to_string(n); }
std::string placeBoxName(int n) { return "placeBox" + std::to_string(n); }

void setDoors(engine::Script& stage, bool open) {
    for (const char* door : kOpenDoors) stage.setColour(door, open ? engine::kShown : engine::kHidden);
    for (const char* door : kClosedDoors) stage.setColour(door, open ? engine::kHidden : engine::kShown);
}

// The boxes rest one above the truck's floor once let go.
StageConfig stageConfig() {
    return {.hints = {"indication2"},
            .drags = {.holds = {{byTag({"boxes"}), {.object = 10}, {.object = 3}, "indication2"}},
                      .drops = {{"rect1", byTag({"boxes"}), {}, "placeBoxes", false, "indication2"}}},
            .celebrationRevealsNext = true};
}

}  // namespace

LoadingScene::LoadingScene() : StageScript(stageConfig()) {
    JF_OPERATION(doorButton);
    JF_OPERATION(applyDragBox1);
    JF_OPERATION(placeBoxes);
    JF_OPERATION(moveTruck);
    JF_OPERATION(stopTruckSound);
    for (int n = 1; n <= kBoxes; ++n) exposeSequence(placeBoxName(n), [this, n] { return placeBox(n); });
}

StageNames LoadingScene::declaredNames() const {
    StageNames names{.objects = {"truck", "doorButton", "indication1", "rect1"},
                     .sounds = {"truckSound", "doorOpen", "doorClose", "boxThud"},
                     .operations = {"moveTruck", "stopTruckSound"}};
    for (int n = 1; n <= kBoxes; ++n) {
        names.objects.push_back(box(n));
        names.operations.push_back(placeBoxName(n));
    }
    names.objects.insert(names.objects.end(), kTyres.begin(), kTyres.end());
    names.objects.insert(names.objects.end(), kClosedDoors.begin(), kClosedDoors.end());
    names.objects.insert(names.objects.end(), kOpenDoors.begin(), kOpenDoors.end());
    return names;
}

void LoadingScene::setField(std::string_view name, const engine::FieldValue& value) {
    if (name == "ratingMenu") ratingMenu = std::get<engine::ObjectRef>(value);
}

void LoadingScene::opening() {
    for (const char* door : kOpenDoors) hide(door);
}

void LoadingScene::doorButton() {
    hide("indication1");
    enableButton("doorButton", false);
    setDoors(*this, true);
    playSound("doorOpen");
    applyDragBox1();
}

void LoadingScene::applyDragBox1() { offerForDrag(*this, box(1)); }

void LoadingScene::placeBoxes() {
    count += 1;
    if (count >= 1 && count <= kBoxes) startSequence(placeBoxName(count));
}

engine::Sequence LoadingScene::placeBox(int n) {
    const CargoPlace& place = kCargo[n - 1];
    setOrder(box(n), place.order);
    move(box(n), {.x = place.x, .y = place.y}, {.time = kLoad, .ease = Ease::Linear, .space = Space::Local});
    co_await engine::wait(kLoad);
    // The glide's last step would come after this step in the frame, and in the
    // truck's space once the box is its child: the box is put at its place now.
    stopTweens(box(n));
    find(box(n)).setLocalPosition({place.x, place.y, 0});
    playSound("boxThud");
    if (n == kBoxes) {
        departure();
        co_return;
    }
    setParent(box(n), "truck");
    if (n == kRatingAfterBox) raiseRatingPrompt(engine().store(), engine::need(ratingMenu, "ratingMenu"));
    offerForDrag(*this, box(n + 1));
}

void LoadingScene::departure() {
    finalCelebrations();
    setParent(box(kBoxes), "truck");
    for (int n = 1; n <= kBoxes; ++n) destroy(box(n));
    setDoors(*this, false);
    playSound("doorClose");
    invoke("moveTruck", kTruckLeaves);
}

void LoadingScene::moveTruck() {
    playSound("truckSound");
    move("truck", {.x = kTruckGone}, {.time = kDrive, .ease = Ease::Linear, .space = Space::Local});
    for (const char* tyre : kTyres)
        rotate(tyre, {.z = -1500}, {.time = 10, .ease = Ease::Linear, .loop = engine::LoopType::Loop});
    invoke("stopTruckSound", kEngineRuns);
}

void LoadingScene::stopTruckSound() { stopSound("truckSound"); }

}  // namespace game
