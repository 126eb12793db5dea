/*
 * Turns a source object's y scale into the fade, height or position of the view's own object. Each
 * update looks the source up again, clamps its y scale to 0..1 as the level and applies the
 * configured effects. start() records the scene position and scale before the first update,
 * because stretching and sinking are computed from those values and not from the previous frame,
 * so nothing accumulates.
 */
#include "game/interaction/level_view.h"

#include <algorithm>
#include <cmath>
#include <variant>


namespace game {
namespace {

// At or above this x scale a rising view counts its source as full (a shake swings it a little).
constexpr float kFull = 0.98f;

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A scene number may arrive as a double or an int; any other alternative makes std::get throw.
float number(const engine::FieldValue& v) {
    if (const double* d = std::get_if<double>(&v)) return static_cast<float>(*d);
    return static_cast<float>(std::get<int>(v));
}

}  // namespace

void LevelView::setField(std::string_view name, const engine::FieldValue& value) {
    if (name == "source") source_ = std::get<engine::ObjectRef>(value);
    else if (name == "hideSource") hideSource_ = std::get<bool>(value);
    else if (name == "stretch") stretch_ = std::get<bool>(value);
    else if (name == "sinkBy") sinkBy_ = number(value);
    else if (name == "showFrom") showFrom_ = number(value);
    else if (name == "showTo") showTo_ = number(value);
}

engine::Object* LevelView::source() const { return source_.empty() ? &object() : source_.get(); }

void LevelView::start() {
    basePosition_ = object().localPosition();
    baseScale_ = object().localScale();
    update();
}

void LevelView::update() {
    engine::Object& self = object();
    engine::Object* from = source();
    if (!from) return;
    engine::Object& src = *from;
    const bool ofItself = &src == &self;
    const engine::Vec3 s = src.localScale();
    const float l = std::clamp(s.y, 0.0f, 1.0f);
    if (!ofItself && hideSource_ && src.sprite()) src.sprite()->setFade(0);
    if (engine::Sprite* sprite = self.sprite()) {
        // Equal bounds skip the division by zero. Reversed bounds make both differences negative:
        // from 0.8 to 0.2, level 0.35 gives 0.75, smoothed to about 0.84.
        float shown = showFrom_ == showTo_ ? 1 : smooth((l - showFrom_) / (showTo_ - showFrom_));
        if (!ofItself && src.sprite()) shown *= src.sprite()->colour().a;
        sprite->setFade(shown);
    }
    // The object's own scale is the level here, so writing it back would alter the next reading.
    if (ofItself) return;
    if (stretch_) self.setLocalScale({s.x < 0 ? -baseScale_.x : baseScale_.x, baseScale_.y * l, baseScale_.z});
    if (sinkBy_ != 0) {
        // With sinkBy 2, level 0.25 puts the view 1.5 below its base.
        self.setLocalPosition({basePosition_.x, basePosition_.y - sinkBy_ * (1 - l), basePosition_.z});
        const bool full = s.x >= kFull;
        self.setLocalScale(full ? engine::Vec3{baseScale_.x * s.x, baseScale_.y * s.y, baseScale_.z} : baseScale_);
    }
}

void registerLevelView(engine::ComponentRegistry& registry) {
    using engine::FieldKind;
    registry.add<LevelView>({{"source", FieldKind::Object},
                             {"hideSource", FieldKind::Boolean},
                             {"stretch", FieldKind::Boolean},
                             {"sinkBy", FieldKind::Number},
                             {"showFrom", FieldKind::Number},
                             {"showTo", FieldKind::Number}});
}

}  // namespace game
