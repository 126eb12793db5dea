// Scene 2: three baskets tipped into the tank one after another, the tank
// filled by the first wheel, the wash switch on and off, the tank drained by
// the second wheel. Every step is a tap on the one button that is enabled.
#pragma once

#include <string_view>

#include "engine/script/sequence.h"
#include "game/interaction/stage.h"

namespace game {

class WashFruits : public StageScript {
public:
    WashFruits();
    std::string_view typeName() const override { return "WashFruits"; }

    void indication1();
    void wheelButton();
    void pauseWheelButton();
    void washButton();
    void indication3();
    void indication4();
    void wheelButton2();

protected:
    void opening() override;

private:
    void tapBasket(std::size_t basket);
    engine::Sequence showBasketApple();
    engine::Sequence bringBasket(std::size_t kind, double seconds);
    engine::Sequence tipBasket(std::size_t basket);
    engine::Sequence fillTank();
    engine::Sequence wheelButton2Action();
    void startWashing();
    void stopWashing();
};

}  // namespace game
