// Scenes 8 and 9, one shape: the items ("jar1".."jar16", "Box1".."Box4") are
// offered one at a time, in order, and dragged into the one drop zone "rect1";
// the zone's operation counts them and begins the stage's sequence for that
// item, which glides it into its slot (the slots are filled in turn) and
// goes on from there.
//
//   JarPacking::JarPacking() : SlotFilling(stageConfig(), {.item = "jar", .tag = "jars", .items = 16,
//                                          .slots = {...}, .place = "placeJar", .drop = "placeJars", ...}) {}
//   engine::Sequence JarPacking::place(int n) {
//       co_await glideIntoSlot(n);   // draw order, then 0.5 s into the slot
//       playSound("jarClink");
//       ...
//       offer(n + 1);
//   }
#pragma once

#include <string>
#include <vector>

#include "engine/script/sequence.h"
#include "engine/tween/tween.h"
#include "game/interaction/stage.h"

namespace game {

// Where an item settles, local to its parent at the time of the move, and
// its draw order there.
struct Slot {
    float x, y;
    int order;
};

struct SlotFillingConfig {
    std::string item{};      // the stem of the items' names: "jar" gives "jar1".."jar16"
    std::string tag{};       // the items' tag, by which the drag rules take them
    int items = 0;
    std::vector<Slot> slots{};  // item n goes to slot (n - 1) mod the number of slots
    std::string place{};     // the stem of the placing sequences: "placeJar" gives "placeJar1"..
    std::string drop{};      // the zone's operation, which counts the items and begins their placing
    std::string hint{};      // shown while an item is held
    int restingOrder = 2;    // the draw order of an item let go outside the zone
};

class SlotFilling : public StageScript {
public:
    static constexpr double kGlide = 0.5;

protected:
    SlotFilling(StageConfig family, SlotFillingConfig line);

    // Begun by the n-th drop.
    virtual engine::Sequence place(int n) = 0;

    std::string item(int n) const;
    // The slot's draw order, then the move into it in 0.5 s, linear.
    engine::TweenHandle glideIntoSlot(int n);
    // Makes item n the one to take: the drag component and its pulse.
    void offer(int n);

private:
    SlotFillingConfig line_;
};

}  // namespace game
