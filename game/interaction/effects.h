// Feedback effects: small components that, once attached, start one endless
// animation of their own object and keep no state afterwards.
//
//   find("apple1").addComponent<ScaleBtnEffect>();   // pulses from its current scale
//   { "type": "BlinkEffect" }                         // in scene data
#pragma once

#include <string>

#include "engine/data/component_registry.h"
#include "engine/script/script.h"

namespace game {

// Pulses between its scale at start-up and 0.1 larger on x and y.
class ScaleBtnEffect : public engine::Script {
public:
    std::string_view typeName() const override { return "ScaleBtnEffect"; }
    void start() override;
};

// Rocks between +5 and -5 degrees.
class ButtonEffect : public engine::Script {
public:
    std::string_view typeName() const override { return "ButtonEffect"; }
    void start() override;
};

// Breathes: narrows to 0.98 of its width and back.
class ArrowEffect : public engine::Script {
public:
    std::string_view typeName() const override { return "ArrowEffect"; }
    void start() override;
};

class PlayButtonTween : public engine::Script {
public:
    std::string_view typeName() const override { return "PlayButtonTween"; }
    void start() override;
};

// Bobs 0.2 to the right of where it starts, and back.
class LeftArrowEffect : public engine::Script {
public:
    std::string_view typeName() const override { return "LeftArrowEffect"; }
    void start() override;
};

// Bobs 0.2 below where it starts, and back.
class DownArrowEffect : public engine::Script {
public:
    std::string_view typeName() const override { return "DownArrowEffect"; }
    void start() override;
};

// A slow clockwise spin of some forty turns.
class Rotation : public engine::Script {
public:
    std::string_view typeName() const override { return "Rotation"; }
    void start() override;
};

// Blinks off and on at random intervals of up to 1 s each, for as long as its object lives.
class BlinkEffect : public engine::Script {
public:
    BlinkEffect();
    std::string_view typeName() const override { return "BlinkEffect"; }
    void start() override;

    float time = 0;

private:
    engine::Sequence blinkEffect();
};

// Does nothing by itself; a caller may start its slideEffect sequence.
class SlideEffect : public engine::Script, public engine::Configurable {
public:
    SlideEffect();
    SlideEffect(float angle, float time, float speed, std::string axis);
    std::string_view typeName() const override { return "SlideEffect"; }
    void setField(std::string_view name, const engine::FieldValue& value) override;

    // Waits 0.5 s, rotates the own object's `axis` to `angle`, waits `time`,
    // then removes the first SlideEffect on the object.
    engine::Sequence slideEffect(float angle, float time, float speed, std::string axis);
    void rotateDone();

    float angle = 0, time = 0, speed = 0;
    std::string axis;
    // Shared by every SlideEffect: false while a slide is under way.
    static bool isSlideEffectDone;

private:
    void exposeOperations();
};

void registerEffects(engine::ComponentRegistry& registry);

}  // namespace game
