// Tweens: timed animations of one object's position, scale or Euler rotation.
//
//   tweens.move(basket, {.x = -0.5f}, {.time = 1, .ease = Ease::Linear});
//   tweens.rotate(wheel, {.z = -1500}, {.speed = 70, .ease = Ease::Linear});
//   tweens.scale(bar, {.x = 1}, {.time = 9, .ease = Ease::Linear, .space = Space::Local});
//
// Rules:
// - axes not named keep their value; targets are world unless space is Local
//   (scale is always local);
// - no time and no speed: 1 s; a speed gives duration = distance / speed
//   (distance over the named axes) and wins over a time;
// - default curve OutExpo, default loop None; Loop restarts from the start
//   values, PingPong plays forwards and backwards, both without end;
// - rotation: a target more than half a turn from the start is first brought
//   one whole turn closer (0 to -1500 turns to -1140);
// - a tween created during a frame starts advancing on the next frame, so a
//   1 s tween made at t ends exactly at t + 1;
// - onComplete names an operation of the receiver object's script, called
//   when a non-looping tween ends;
// - pause/resume/stop act on every tween of one object; a stopped tween
//   leaves the object where it is.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Engine;
class Object;

enum class LoopType { None, Loop, PingPong };
enum class Space { World, Local };

struct Axes {
    std::optional<float> x{}, y{}, z{};
};

// One axis given by its name ("x", "y" or "z"); any other name gives no axis.
Axes axisNamed(std::string_view axis, float value);

struct TweenOptions {
    std::optional<double> time{};
    std::optional<double> speed{};
    double delay = 0;
    Ease ease = Ease::OutExpo;
    LoopType loop = LoopType::None;
    Space space = Space::World;
    std::string onComplete{};    // operation name, empty for none
    Object* receiver = nullptr;  // object whose script receives onComplete
};

using TweenId = std::uint64_t;

class Tweens {
public:
    explicit Tweens(Engine& engine);
    ~Tweens();

    TweenId move(Object& o, Axes to, TweenOptions opt = {});
    TweenId scale(Object& o, Axes to, TweenOptions opt = {});
    TweenId rotate(Object& o, Axes to, TweenOptions opt = {});
    // Moves through the points in order, starting from where the object is,
    // at constant speed along the polyline.
    TweenId moveAlongPath(Object& o, std::vector<Vec2> points, TweenOptions opt = {});
    // Shakes the local scale around its current value by up to `amount` per axis.
    TweenId shakeScale(Object& o, Vec3 amount, TweenOptions opt = {});

    void pause(Object& o);
    void resume(Object& o);
    void stop(Object& o);

    int count(const Object& o) const;        // running or paused
    int countRunning(const Object& o) const;  // not paused
    std::size_t size() const;

    void update(double dt);
    void forget(Object& o);  // object destroyed: drop its tweens silently
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
