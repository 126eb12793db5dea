// Scene 9: the player opens the truck's doors and drags the four packed boxes,
// "Box1" to "Box4", one at a time into the cargo space; each rides with the
// truck from then on. After the second box the rating dialog may come up.
// After the fourth the doors close and the truck drives off.
#pragma once

#include <string_view>

#include "engine/data/component_registry.h"
#include "engine/script/sequence.h"
#include "game/stages/slot_filling.h"

namespace game {

class LoadingScene : public SlotFilling, public engine::Configurable {
public:
    LoadingScene();
    std::string_view typeName() const override { return "LoadingScene"; }
    void setField(std::string_view name, const engine::FieldValue& value) override;

    void doorButton();
    void applyDragBox1();
    void moveTruck();
    void stopTruckSound();

    engine::ObjectRef ratingMenu;  // the rating dialog's root, set in the scene data

protected:
    void opening() override;
    engine::Sequence place(int box) override;  // placeBox1..4

private:
    void departure();
};

}  // namespace game
