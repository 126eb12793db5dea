// Tweens: timed animations of one object's position, scale or Euler rotation.
//
//   tweens.move(basket, {.x = -0.5f}, {.time = 1, .ease = Ease::Linear});
//   tweens.rotate(wheel, {.z = -1500}, {.speed = 70, .ease = Ease::Linear});
//   TweenHandle glide = tweens.move(jar, {.x = 1.43f}, {.time = 0.5, .space = Space::Local});
//   co_await glide;            // in a sequence: goes on once the glide has ended
//   if (!glide.done()) glide.stop();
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
//   leaves the object where it is;
// - a new shake of an object takes over from the one it already has, which
//   takes its swing back first;
// - re-parenting an object keeps the world path of its local tweens
//   (docs/engine.md);
// - a tween ends with its object, silently.
//
// Trace: "tween" {object, action "start", property, target, time or speed,
// ease, loop, delay} as each is made, and {object, action "stop", property}
// as one is stopped (docs/trace-format.md).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/script/sequence.h"
#include "engine/tween/ease.h"

namespace engine {

class Engine;
class Tweens;

enum class LoopType { None, Loop, PingPong };
enum class Space { World, Local };

struct Axes {
    std::optional<float> x{}, y{}, z{};
};

// One axis given by its name ("x", "y" or "z"); any other name gives no axis.
Axes axisNamed(std::string_view axis, float value);

// The options of one call, copied by the tween as it is made. Every field is
// trivially copyable, so a call can be awaited in one expression,
// `co_await move(...)`, even where g++ 12 mishandles temporaries of a
// co_await that own memory.
struct TweenOptions {
    std::optional<double> time{};
    std::optional<double> speed{};
    double delay = 0;
    Ease ease = Ease::OutExpo;
    LoopType loop = LoopType::None;
    Space space = Space::World;
    std::string_view onComplete{};  // operation name, empty for none; the tween keeps a copy
    ObjectRef receiver{};      // object whose script receives onComplete; none: the tween's own object
};
static_assert(std::is_trivially_copyable_v<TweenOptions>, "awaited calls make TweenOptions temporaries");

// One tween, for as long as anyone holds it: done() is true once it has
// ended, been stopped or lost its object, and stays true (a handle never
// names a later tween). A handle belongs to the engine that made it.
class TweenHandle {
public:
    TweenHandle() = default;

    [[nodiscard]] bool done() const;
    void stop() const;  // as Tweens::stop, for this tween only

    // `co_await tween` in a sequence: goes on at once if the tween is done;
    // otherwise in the frame it ends, right after its completion callback
    // (in the tween pass), or, if it is stopped or loses its object, in the
    // next tween pass. A looping tween is awaited until it is stopped.
    [[nodiscard]] Await::Hook awaitHook() const;
    [[nodiscard]] Await operator co_await() const { return {[t = *this] { return t.done(); }, awaitHook()}; }

private:
    friend class Tweens;
    TweenHandle(Tweens* tweens, HandleId id) : tweens_(tweens), id_(id) {}
    Tweens* tweens_ = nullptr;
    HandleId id_;
};

class Tweens {
public:
    explicit Tweens(Engine& engine);
    ~Tweens();

    TweenHandle move(Object& o, Axes to, TweenOptions opt = {});
    TweenHandle scale(Object& o, Axes to, TweenOptions opt = {});
    TweenHandle rotate(Object& o, Axes to, TweenOptions opt = {});
    // Moves through the points in order, starting from where the object is,
    // at constant speed along the polyline. `path` names them in the trace.
    TweenHandle moveAlongPath(Object& o, std::vector<Vec2> points, TweenOptions opt = {}, std::string_view path = {});
    // Shakes the local scale around its current value by up to `amount` per axis.
    TweenHandle shakeScale(Object& o, Vec3 amount, TweenOptions opt = {});

    void pause(Object& o);
    void resume(Object& o);
    void stop(Object& o);

    [[nodiscard]] int count(const Object& o) const;         // running or paused
    [[nodiscard]] int countRunning(const Object& o) const;  // not paused
    [[nodiscard]] std::size_t size() const;

    void update(double dt);
    // The object has just changed parent: its local tweens go on along the
    // same world path (called by Object::setParent).
    void reparented(Object& o, const Object* oldParent);
    void clear();

private:
    friend class TweenHandle;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
