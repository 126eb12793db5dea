// What every stage does to make one object the next thing to handle: the
// pulse that draws the eye, with the drag component where it is dragged.
#pragma once

#include <string_view>

namespace engine {
class Script;
}

namespace game {

// Adds Drag and the pulse to the named object.
void offerForDrag(engine::Script& stage, std::string_view name);
// Adds only the pulse (a button waiting for its tap).
void addPulse(engine::Script& stage, std::string_view name);

}  // namespace game
