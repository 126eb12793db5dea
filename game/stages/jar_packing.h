// Scene 8: sixteen capped jars ride in on the conveyor in groups of four and
// are dragged one at a time, "jar1" to "jar16", into the open box; each glides
// to its slot. A full box vanishes with its jars, its packed carton is shown,
// and the conveyor brings the next box and group. After the last jar the
// next button follows.
#pragma once

#include <string_view>

#include "engine/script/sequence.h"
#include "game/stages/slot_filling.h"

namespace game {

class JarPacking : public SlotFilling {
public:
    JarPacking();
    std::string_view typeName() const override { return "JarPacking"; }

    void ApplyDragJar1();

protected:
    void firstSteps() override;
    void opening() override;
    engine::Sequence place(int jar) override;  // placeJar1..16
};

}  // namespace game
