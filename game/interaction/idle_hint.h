// The idle hint: when the stage waits for the child (an object offered for
// dragging, an enabled button of the stage) and nothing has been pressed for
// 6 s, a hand shows what to do: it drags from the object to its drop zone,
// or taps the button, again every few seconds until the next press, which
// sends it away at once. It is only drawn (engine::Guide): it takes no press
// and changes nothing in the stage. The trace shows each showing as an
// `idleHint` event {object, target} (target null for a tap).
//
// The stage family's block puts one in every production scene; the menu's
// names the one button it may point at:
//
//   {"name": "idleHint", "components": [{"type": "IdleHint", "only": "playButton"}]}
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/component_registry.h"

namespace game {

class IdleHint : public engine::Component, public engine::Configurable {
public:
    // Seconds without a press, with the same thing waiting, before the hand shows.
    static constexpr double kAfter = 6;
    // One showing of a drag and of a tap, then the pause before the next.
    static constexpr double kDragCycle = 3.5, kTapCycle = 2.5;

    std::string_view typeName() const override { return "IdleHint"; }
    void setField(std::string_view name, const engine::FieldValue& value) override;
    void update() override;

    // What the stage waits for now, if anything.
    struct Wanted {
        std::string object;
        std::optional<std::string> zone;  // a drag's drop zone; none: a tap
        engine::Vec2 from{}, to{};        // where the hand starts and where it ends
        bool operator==(const Wanted& o) const { return object == o.object && zone == o.zone; }
    };
    std::optional<Wanted> wanted() const;

private:
    void draw(const Wanted& w, double t);

    std::string only_;  // the one button it may point at; empty: any of the stage's
    std::optional<Wanted> waiting_;
    double since_ = 0;  // game time the wait (or the last press) began
    double shownAt_ = -1;  // game time of the current showing; -1: none yet
    bool held_ = false;    // the pointer was down last frame
};

void registerIdleHint(engine::ComponentRegistry& registry);

}  // namespace game
