// A layer drawn as a level. Some stages grow and shrink a layer by scaling
// it on both axes (the water in the washing tank, the jam in the mixer), which
// would draw a rectangle shrinking to a point. A LevelView draws it as what it
// is: the layer's y scale is the level, and the view follows it across its
// whole width, while the layer itself (the stage's object, scaled and coloured
// as the stage says) is left undrawn. It only draws: it changes nothing the
// stage reads.
//
//   {"name": "waterBody", "sprite": {"image": "water_layer"},
//    "components": [{"type": "LevelView", "source": "waterLayer", "stretch": true}]}
//
// Fields:
//   source     the layer whose y scale (0..1) is the level; the view's own object when left out
//   hideSource the source is not drawn (default true; a view of its own object always draws)
//   stretch    the view's height follows the level (its width keeps its scene scale, turned
//              as the source's x scale turns: a layer mirrored back and forth stays so)
//   sinkBy     the view stands this far below its place at level 0, and rises with the level
//              (a row of floating fruit); at the full level (x scale 0.98 or more) it also
//              takes the source's scale, so a shake shows
//   showFrom, showTo   the view fades in as the level goes from showFrom to showTo (fades
//              out when showFrom is above showTo); equal: always shown. It also takes the
//              source's alpha.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/component_registry.h"

namespace game {

class LevelView : public engine::Component, public engine::Configurable {
public:
    std::string_view typeName() const override { return "LevelView"; }
    void setField(std::string_view name, const engine::FieldValue& value) override;
    void start() override;
    void update() override;

private:
    // The source, or the view's own object; null when the source has gone.
    engine::Object* source() const;

    engine::ObjectRef source_;
    bool hideSource_ = true;
    bool stretch_ = false;
    float sinkBy_ = 0;
    float showFrom_ = 0, showTo_ = 0;
    engine::Vec3 basePosition_{}, baseScale_{1, 1, 1};
};

void registerLevelView(engine::ComponentRegistry& registry);

}  // namespace game
