// Scene 3: each pull of the lever sends the four fruits of one kind along the
// pipe into the basket waiting under its outlet; the full basket slides away
// and the next one comes in. The third basket stays.
#pragma once

#include <string_view>

#include "engine/script/sequence.h"
#include "game/interaction/stage.h"

namespace game {

class Scene_4 : public StageScript {
public:
    Scene_4();
    std::string_view typeName() const override { return "Scene_4"; }

    void indication1();
    void leverButton();

protected:
    void opening() override;

private:
    engine::Sequence sendFruits(std::size_t kind);
};

}  // namespace game
