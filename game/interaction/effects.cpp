/*
 * Animates the object each component is attached to. The tween effects set up one tween in start()
 * and leave the rest to the engine, while BlinkEffect runs a sequence that starts itself again by
 * name. SlideEffect waits for a caller to run its sequence, which turns the object and then takes
 * a SlideEffect off it.
 */
#include "game/interaction/effects.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/register.h"

namespace game {
namespace {

using engine::Ease;
using engine::LoopType;

engine::Tweens& tweens(const engine::Script& s) { return s.engine().tweens(); }

void turnBy(engine::Object& o, float degrees) {
    engine::Vec3 e = o.localEuler();
    o.setLocalEuler({e.x, e.y, e.z + degrees});
}

}  // namespace

void ScaleBtnEffect::start() {
    // Read at start-up, so the pulse is relative: a scale of 0.8 goes to 0.9 and back.
    engine::Vec3 s = object().localScale();
    tweens(*this).scale(object(), {.x = s.x + 0.1f, .y = s.y + 0.1f},
                        {.time = 0.5, .ease = Ease::OutElastic, .loop = LoopType::PingPong});
}

void ButtonEffect::start() {
    // PingPong returns to the start value, so this turn sets one end of the swing. An object that
    // stood at 0 swings 10 degrees, about 0.22 s each way at speed 45.
    turnBy(object(), 5);
    tweens(*this).rotate(object(), {.z = -5}, {.speed = 45, .ease = Ease::Linear, .loop = LoopType::PingPong});
}

void ArrowEffect::start() {
    // The target is an absolute scale, not a factor: from 1 the distance is 0.02, which takes 0.2
    // s each way.
    tweens(*this).scale(object(), {.x = 0.98f}, {.speed = 0.1, .ease = Ease::Linear, .loop = LoopType::PingPong});
}

void PlayButtonTween::start() {
    tweens(*this).scale(object(), {.x = 1.06f, .y = 1.06f, .z = 0},
                        {.time = 0.5, .ease = Ease::Linear, .loop = LoopType::PingPong});
}

void LeftArrowEffect::start() {
    engine::Vec3 p = object().position();
    // Naming y with its current value adds no motion; z is named too, so an object at another
    // depth also moves to 0 and back.
    tweens(*this).move(object(), {.x = p.x + 0.2f, .y = p.y, .z = 0},
                       {.time = 0.5, .ease = Ease::OutSine, .loop = LoopType::PingPong});
}

void DownArrowEffect::start() {
    engine::Vec3 p = object().position();
    tweens(*this).move(object(), {.x = p.x, .y = p.y - 0.2f, .z = 0},
                       {.time = 0.5, .ease = Ease::OutSine, .loop = LoopType::PingPong});
}

void Rotation::start() {
    turnBy(object(), 5);
    // Does not loop: an object that stood at 0 goes from 5 to -14640, the target brought one turn
    // closer, and stops after about 12 minutes.
    tweens(*this).rotate(object(), {.z = -15000}, {.speed = 20, .ease = Ease::Linear});
}

BlinkEffect::BlinkEffect() {
    // start() and the sequence's own last step both look it up by this name, so the three strings
    // must stay the same.
    exposeSequence("blinkEffect", [this] { return blinkEffect(); });
}

void BlinkEffect::start() { startSequence("blinkEffect"); }

engine::Sequence BlinkEffect::blinkEffect() {
    // Hidden before the first wait, so the object vanishes as soon as the sequence runs.
    setColour(object().name(), engine::kHidden);
    time = engine().random().uniform(0, 1);
    co_await engine::wait(time);
    setColour(object().name(), engine::kShown);
    time = engine().random().uniform(0, 1);
    co_await engine::wait(time);
    startSequence("blinkEffect");
}

// True from the outset, so that no slide seems under way before the first one.
bool SlideEffect::isSlideEffectDone = true;

SlideEffect::SlideEffect() { exposeOperations(); }

SlideEffect::SlideEffect(float angle, float time, float speed, std::string axis)
    : angle(angle), time(time), speed(speed), axis(std::move(axis)) {
    exposeOperations();
}

// Called by both constructors, so that rotateDone can be found by name however the component was
// made.
void SlideEffect::exposeOperations() {
    expose("rotateDone", [this] { rotateDone(); });
}

// Unknown names are ignored; a value of another type makes std::get throw. The names and kinds
// must match those given in registerEffects.
void SlideEffect::setField(std::string_view name, const engine::FieldValue& value) {
    if (name == "angle") angle = static_cast<float>(std::get<double>(value));
    if (name == "time") time = static_cast<float>(std::get<double>(value));
    if (name == "speed") speed = static_cast<float>(std::get<double>(value));
    if (name == "axis") axis = std::get<std::string>(value);
}

void SlideEffect::rotateDone() { isSlideEffectDone = true; }

// The parameters hide the fields of the same name, so configured values count only if the caller
// passes them. The axis is taken by value because it is read after the first wait.
engine::Sequence SlideEffect::slideEffect(float angle, float time, float speed, std::string axis) {
    isSlideEffectDone = false;
    co_await engine::wait(0.5);
    engine::Axes to;
    if (axis == "x") {
        to.x = angle;
    } else if (axis == "y") {
        to.y = angle;
    } else if (axis == "z") {
        to.z = angle;
    } else {
        throw std::invalid_argument("SlideEffect: no rotation axis \"" + axis + "\"");
    }
    engine::TweenOptions options{.time = time, .onComplete = "rotateDone", .receiver = object()};
    if (speed > 0) options.speed = speed;  // a zero speed would never arrive: the time decides then
    tweens(*this).rotate(object(), to, options);
    co_await engine::wait(time);
    if (auto* first = object().getComponent<SlideEffect>()) object().removeComponent(*first);
}

void registerEffects(engine::ComponentRegistry& registry) {
    registry.add<ScaleBtnEffect>();
    registry.add<ButtonEffect>();
    registry.add<ArrowEffect>();
    registry.add<PlayButtonTween>();
    registry.add<LeftArrowEffect>();
    registry.add<DownArrowEffect>();
    registry.add<Rotation>();
    registry.add<BlinkEffect>();
    registry.add<SlideEffect>({{"angle", engine::FieldKind::Number},
                                              {"time", engine::FieldKind::Number},
                                              {"speed", engine::FieldKind::Number},
                                              {"axis", engine::FieldKind::String}});
}

}  // namespace game
