#include "game/stages/jar_packing.h"

#include <string>

#include "game/shell/exhibit_ads.h"

namespace game {

namespace {

using engine::Ease;
using engine::Space;

constexpr int kJars = 16;
constexpr int kJarsPerBox = 4;
constexpr int kBoxes = kJars / kJarsPerBox;

constexpr struct {
    SoundName clink{"jarClink"};
    OperationName bubble{"showMsgDialouge"};
} kScene;

constexpr float kGroupInPlace = 0;        // world x of a group of jars on the conveyor
constexpr float kBoxFilling = 1.187373f;  // local x of the box being filled
constexpr double kGroupRide = 2;          // group or box riding in
constexpr double kSettle = 0.75;          // from the drop to the parenting
constexpr double kBeforeBoxChange = 1;
constexpr double kBoxChange = 2;
constexpr double kBubbleAfterOpening = 2;

std::string box(int b) { return "box" + std::to_string(b); }
std::string group(int b) { return "JamJars" + std::to_string(b); }
std::string packedBox(int b) { return "packedBox" + std::to_string(b); }

StageConfig stageConfig() {
    StageNames names = namesIn(kScene);
    for (int b = 1; b <= kBoxes; ++b) names.objects.insert(names.objects.end(), {box(b), group(b), packedBox(b)});
    return {.dialogue = {{.yIn = 1.48f,
                          .yOut = 4.05f,
                          .afterVoice = "removeMsgDialouge",
                          .afterVoiceDelay = 1,
                          .afterRemove = "ApplyDragJar1",
                          .afterRemoveDelay = 1.5,
                          .pausesWheels = true}},
            .names = std::move(names)};
}

// Each box's four slots, front row before the back row: the draw order keeps
// the front jars over the back ones.
SlotFillingConfig packing() {
    return {.item = "jar",
            .tag = "jars",
            .items = kJars,
            .slots = {{1.43f, -1.796482f, 3}, {0.8547182f, -1.796482f, 4}, {1.43f, -2.09f, 5}, {0.8600001f, -2.09f, 6}},
            .place = "placeJar",
            .drop = "placeJars",
            .hint = "indication1",
            .restingOrder = 2};
}

}  // namespace

JarPacking::JarPacking() : SlotFilling(stageConfig(), packing()) { JF_OPERATION(ApplyDragJar1); }

void JarPacking::firstSteps() { ExhibitAds::Instance().ShowVistaAdvertisement(); }

void JarPacking::opening() {
    for (int b = 1; b <= kBoxes; ++b) hide(packedBox(b));
    rotatewheels();
    move(group(1), {.x = kGroupInPlace}, {.time = kGroupRide, .ease = Ease::Linear});
    invoke(kScene.bubble, kBubbleAfterOpening);
}

void JarPacking::ApplyDragJar1() { offer(1); }

engine::Sequence JarPacking::place(int n) {
    const int b = (n + kJarsPerBox - 1) / kJarsPerBox;
    co_await glideIntoSlot(n);
    playSound(kScene.clink);
    co_await engine::wait(kSettle - kGlide);

    if (n == kJars) {
        finalCelebrations2();
        setParent(item(n), box(b));
        co_await engine::wait(kBeforeBoxChange);
        destroy(box(b));
        show(packedBox(b));
        co_return;
    }
    setParent(item(n), box(b));
    if (n % kJarsPerBox != 0) {
        offer(n + 1);
        co_return;
    }
    // The box is full: it goes with its jars, and the conveyor brings the next box and group.
    co_await engine::wait(kBeforeBoxChange);
    resumeWheels();
    finalCelebrations();
    destroy(box(b));
    move(box(b + 1), {.x = kBoxFilling}, {.time = kBoxChange, .ease = Ease::Linear, .space = Space::Local});
    engine::TweenHandle nextGroup = move(group(b + 1), {.x = kGroupInPlace}, {.time = kBoxChange, .ease = Ease::Linear});
    show(packedBox(b));
    co_await nextGroup;
    pauseWheels();
    offer(n + 1);
}

}  // namespace game
