#include "game/stages/jar_packing.h"

#include <array>
#include <string>

#include "game/interaction/offer.h"
#include "game/shell/exhibit_ads.h"

namespace game {

namespace {

using engine::Ease;
using engine::Space;

constexpr int kJars = 16;
constexpr int kJarsPerBox = 4;
constexpr int kBoxes = kJars / kJarsPerBox;

// Where a jar settles in its box (local to the jar's group at the time of the
// move) and the draw order that keeps the front row before the back row.
struct Slot {
    float x, y;
    int order;
};

constexpr std::array<Slot, kJarsPerBox> kSlots{{
    {1.43f, -1.796482f, 3},
    {0.8547182f, -1.796482f, 4},
    {1.43f, -2.09f, 5},
    {0.8600001f, -2.09f, 6},
}};

constexpr float kGroupInPlace = 0;        // world x of a group of jars on the conveyor
constexpr float kBoxFilling = 1.187373f;  // local x of the box being filled
constexpr double kGroupRide = 2;          // group or box riding in
constexpr double kGlide = 0.5;            // a jar gliding to its slot
constexpr double kSettle = 0.75;          // from the drop to the parenting
constexpr double kBeforeBoxChange = 1;
constexpr double kBoxChange = 2;
constexpr double kBubbleAfterOpening = 2;

std::string jar(int n) { return "jar" + std::to_string(n); }
std::string box(int b) { return "box" + std::to_string(b); }
std::string group(int b) { return "JamJars" + std::to_string(b); }
std::string packedBox(int b) { return "packedBox" + std::to_string(b); }
std::string placeJarName(int n) { return "placeJar" + std::to_string(n); }

StageConfig stageConfig() {
    const Orders raised{.object = 10}, resting{.object = 2};
    return {.hints = {"indication1"},
            .dialogue = {{.yIn = 1.48f,
                          .yOut = 4.05f,
                          .afterVoice = "removeMsgDialouge",
                          .afterVoiceDelay = 1,
                          .afterRemove = "ApplyDragJar1",
                          .afterRemoveDelay = 1.5,
                          .pausesWheels = true}},
            .drags = {.holds = {{byTag({"jars"}), raised, resting, "indication1"}},
                      .drops = {{"rect1", byTag({"jars"}), {}, "placeJars", false, "indication1"}}}};
}

}  // namespace

JarPacking::JarPacking() : StageScript(stageConfig()) {
    JF_OPERATION(ApplyDragJar1);
    JF_OPERATION(placeJars);
    for (int n = 1; n <= kJars; ++n) exposeSequence(placeJarName(n), [this, n] { return placeJar(n); });
}

StageNames JarPacking::declaredNames() const {
    StageNames names{.objects = {"rect1"}, .sounds = {"dragingChain", "jarClink"}, .operations = {"showMsgDialouge"}};
    for (int n = 1; n <= kJars; ++n) {
        names.objects.push_back(jar(n));
        names.operations.push_back(placeJarName(n));
    }
    for (int b = 1; b <= kBoxes; ++b)
        for (const std::string& name : {box(b), group(b), packedBox(b)}) names.objects.push_back(name);
    return names;
}

void JarPacking::firstSteps() { ExhibitAds::Instance().ShowVistaAdvertisement(); }

void JarPacking::opening() {
    for (int b = 1; b <= kBoxes; ++b) hide(packedBox(b));
    rotatewheels();
    move(group(1), {.x = kGroupInPlace}, {.time = kGroupRide, .ease = Ease::Linear});
    invoke("showMsgDialouge", kBubbleAfterOpening);
}

void JarPacking::ApplyDragJar1() { offerForDrag(*this, jar(1)); }

void JarPacking::placeJars() {
    count += 1;
    if (count >= 1 && count <= kJars) startSequence(placeJarName(count));
}

engine::Sequence JarPacking::placeJar(int n) {
    const int b = (n + kJarsPerBox - 1) / kJarsPerBox;
    const Slot& slot = kSlots[n - kJarsPerBox * (b - 1) - 1];

    setOrder(jar(n), slot.order);
    move(jar(n), {.x = slot.x, .y = slot.y}, {.time = kGlide, .ease = Ease::Linear, .space = Space::Local});
    co_await engine::wait(kGlide);
    playSound("jarClink");
    co_await engine::wait(kSettle - kGlide);

    if (n == kJars) {
        finalCelebrations2();
        setParent(jar(n), box(b));
        co_await engine::wait(kBeforeBoxChange);
        destroy(box(b));
        show(packedBox(b));
        co_return;
    }
    setParent(jar(n), box(b));
    if (n % kJarsPerBox != 0) {
        offerForDrag(*this, jar(n + 1));
        co_return;
    }
    // The box is full: it goes with its jars, and the conveyor brings the next box and group.
    co_await engine::wait(kBeforeBoxChange);
    resumeWheels();
    finalCelebrations();
    destroy(box(b));
    move(box(b + 1), {.x = kBoxFilling}, {.time = kBoxChange, .ease = Ease::Linear, .space = Space::Local});
    move(group(b + 1), {.x = kGroupInPlace}, {.time = kBoxChange, .ease = Ease::Linear});
    show(packedBox(b));
    co_await engine::wait(kBoxChange);
    pauseWheels();
    offerForDrag(*this, jar(n + 1));
}

}  // namespace game
