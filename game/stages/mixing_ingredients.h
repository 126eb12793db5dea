// Scene 5: the cut fruit becomes jam. Three baskets are dragged onto the
// mixer one after another and tipped into it, the machine button blends the
// fruit, the sugar pot and two glasses are dragged over and poured in, a
// second tap blends again, and the wheel drains the jam away. Five bubbles
// introduce the steps.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/script/sequence.h"
#include "game/interaction/stage.h"

namespace game {

class MixingIngredients : public StageScript {
public:
    MixingIngredients();
    std::string_view typeName() const override { return "MixingIngredients"; }

    void machineButton();
    void enableMixer();
    void wheelButton();

protected:
    void opening() override;

private:
    engine::Sequence tipBasket(std::size_t basket);
    engine::Sequence blend(std::size_t blending);
    engine::Sequence flip(std::size_t blending);
    engine::Sequence pour(std::size_t vessel);
    engine::Sequence wheelButtonAction();
    void stopShake(engine::Vec3 rest);
    void fade(std::string_view layer, float by);
    engine::TweenHandle moveHead(float y);
};

}  // namespace game
