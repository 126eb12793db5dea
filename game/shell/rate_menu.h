// The rating dialog: a row of stars that light up to the one tapped, a rate
// button that opens the store page and remembers it in "IsRated", and a
// close button.
//
//   raiseRatingPrompt(engine().store(), *ratingMenu);   // the truck stage, after the second box
#pragma once

#include "engine/data/component_registry.h"
#include "engine/script/script.h"

namespace engine {
class Store;
}

namespace game {

inline constexpr const char* kIsRated = "IsRated";

class RateMenu : public engine::Script, public engine::Configurable {
public:
    RateMenu();
    std::string_view typeName() const override { return "RateMenu"; }
    void setField(std::string_view name, const engine::FieldValue& value) override;

    // Shows the first i stars as selected and the rest as not; i < 1 clears them all.
    void SelectStars(int i);
    void closeRateMenu();
    void Rate();

    engine::ObjectRef menu;
    engine::ObjectRef Stars;
};

// Creates "IsRated" with 0 when absent, then shows the dialog while it is 0.
void raiseRatingPrompt(engine::Store& store, engine::Object& ratingMenu);

}  // namespace game
