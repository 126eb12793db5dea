// Scene 1: twelve fruits offered one at a time, each dragged into its
// kind's basket; a celebration after each kind, the next button after the last.
#pragma once

#include <string_view>

#include "game/interaction/stage.h"

namespace game {

class SelectFruits : public StageScript {
public:
    SelectFruits();
    std::string_view typeName() const override { return "SelectFruits"; }

protected:
    void firstSteps() override;
    void opening() override;

private:
    void settle(std::size_t kind, int number);
};

}  // namespace game
