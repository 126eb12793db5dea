// Scene 4: the twelve fruits dragged one at a time onto the cutting machine's
// four places, a kind at a time; each tap on the machine's handle cuts one
// fruit into three pieces that fall into the basket under the machine. The
// full basket leaves with its pieces and the next kind's basket comes in;
// the last one leaves and stays away.
#pragma once

#include <string_view>

#include "engine/script/sequence.h"
#include "game/interaction/stage.h"

namespace game {

class CuttingFruits : public StageScript {
public:
    CuttingFruits();
    std::string_view typeName() const override { return "CuttingFruits"; }

    void indication2();
    void machineButton();

protected:
    void firstSteps() override;
    void opening() override;

private:
    engine::TweenHandle moveToPlace(std::size_t kind, int fruit);
    void place(std::size_t kind, int fruit);
    engine::Sequence placeFourth(std::size_t kind);
    engine::Sequence cut(std::size_t kind, int fruit);
};

}  // namespace game
