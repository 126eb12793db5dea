/*
 * Animates the position, rotation and scale of objects over time, one step per update(). The calls
 * on Tweens all go through add(), which queues a tween without reading its start; advance() counts
 * down the delay, lets begin() fix start, goal and duration, and then has apply() write an eased
 * value each frame. Stopping or finishing only marks a tween dead, and sweep() frees it once the
 * pass is over, so the list never shrinks while it is being walked. Handles find their tween by
 * id, which lets them outlive it.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/script/script.h"

namespace engine {

namespace {

// Float steps that add up to a hair under a tween's length still end it.
constexpr double kEndSlack = 1e-6;
// A shake swings this many times per second while its amplitude dies away.
constexpr double kShakeFrequency = 10;

enum class Kind { Move, Scale, Rotate, Path, Shake };

float& axis(Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
float axis(const Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
std::optional<float> axis(const Axes& a, int i) { return i == 0 ? a.x : i == 1 ? a.y : a.z; }
std::optional<float>& axisRef(Axes& a, int i) { return i == 0 ? a.x : i == 1 ? a.y : a.z; }

// A collapsed parent scale has no inverse; the value stays as it was.
float rescale(float value, float from, float to) { return to == 0 ? value : value * from / to; }

// The shortest decimal that reads back as the same float, so a trace shows
// 1.26 and not 1.2599999904632568.
double shortest(float f) {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, so the loop ends with a
    // text that reads back as f.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(text, nullptr) == f) break;
    }
    return std::strtod(text, nullptr);
}

std::string_view loopName(LoopType loop) {
    switch (loop) {
        case LoopType::None: return "none";
        case LoopType::Loop: return "loop";
        case LoopType::PingPong: return "pingPong";
    }
    return "none";
}

}  // namespace

struct Tweens::Impl {
    struct Tween {
        HandleId id;
        ObjectRef object;
        Kind kind;
        // An axis left unset here is not animated and keeps whatever value the object has.
        Axes to;
        Vec3 amount;
        std::vector<Vec2> points;
        std::string pathName;
        TweenOptions opt;        // without its onComplete: the caller's text is gone after the call
        std::string onComplete;  // kept here instead
        std::uint64_t frame;  // made in this frame: first advances in the next
        // May end below zero; advance() then plays the overrun as the first bit of animation.
        double delayLeft = 0;
        bool begun = false;
        double duration = 0, elapsed = 0;
        Vec3 from{}, target{};
        Vec3 offset{};               // a shake's swing currently applied
        // Filled by begin(), with one entry for each point: the entry at i is the distance walked
        // from the first point to point i, so the first is 0.
        std::vector<float> lengths;  // cumulative, along points
        bool paused = false, dead = false;
        std::vector<Wake> waiters;  // sequences awaiting its end
    };

    Impl(Engine& e, Tweens& self) : engine(&e), owner(&self) {}

    Engine* engine;
    Tweens* owner;
    // True while update() walks the list. clear() must not free tweens then, because the walk
    // still holds pointers to them.
    bool updating = false;
    // Held by pointer so that a tween keeps its address when a callback adds another and the
    // vector grows; the handle table and the running advance() both rely on that.
    std::vector<std::unique_ptr<Tween>> tweens;  // in the order made
    HandleTable<Tween> handles;
    std::vector<Wake> lateWaiters;  // awaited what had already gone: woken in the next pass

    // Needs the object to exist still, whereas of() compares references only. A dead tween passes
    // neither, even before sweep() has removed it.
    bool live(const Tween& t) const { return !t.dead && t.object.get(); }
    bool of(const Tween& t, const Object& o) const { return !t.dead && t.object == ObjectRef(o); }

    static std::string_view property(const Tween& t) {
        switch (t.kind) {
            case Kind::Move: return t.opt.space == Space::Local ? "localPosition" : "position";
            case Kind::Rotate: return t.opt.space == Space::Local ? "localRotation" : "rotation";
            case Kind::Scale: return "scale";
            case Kind::Path: return "path";
            case Kind::Shake: return "shake";
        }
        return "position";
    }

    // A path is traced by its name if it has one, else as its list of points. A move, scale or
    // rotation lists only the axes it was given, so a move along x shows no y or z.
    static EventFields targetOf(const Tween& t) {
        EventFields target = EventFields::object();
        static constexpr std::array<const char*, 3> kAxes{"x", "y", "z"};
        switch (t.kind) {
            case Kind::Path:
                if (!t.pathName.empty()) return t.pathName;
                target = EventFields::array();
                for (Vec2 p : t.points) target.push_back({shortest(p.x), shortest(p.y)});
                return target;
            case Kind::Shake:
                for (int i = 0; i < 3; ++i) target[kAxes[i]] = shortest(axis(t.amount, i));
                return target;
            default:
                for (int i = 0; i < 3; ++i)
                    if (std::optional<float> v = axis(t.to, i)) target[kAxes[i]] = shortest(*v);
                return target;
        }
    }

    void traceStart(const Tween& t, const Object& o) {
        engine->events().emit("tween", [&] {
            EventFields f{{"object", o.name()}, {"action", "start"}, {"property", property(t)}, {"target", targetOf(t)}};
            // The default of one second is shown only when neither time nor speed was given; a
            // tween with a speed alone gets its time from the distance, which is not known before
            // begin().
            if (t.opt.time || !t.opt.speed) f["time"] = t.opt.time.value_or(1.0);
            if (t.opt.speed) f["speed"] = *t.opt.speed;
            f["ease"] = easeName(t.opt.ease);
            f["loop"] = loopName(t.opt.loop);
            f["delay"] = t.opt.delay;
            return f;
        });
    }

    TweenHandle add(Object& o, Kind kind, Axes to, Vec3 amount, std::vector<Vec2> points, TweenOptions opt,
                    std::string_view pathName = {}) {
        // A new shake takes over, from the scale the old one swings around:
        // shakes of one object would otherwise swing on top of each other.
        if (kind == Kind::Shake)
            for (auto& other : tweens)
                if (other->kind == Kind::Shake && of(*other, o)) {
                    // Must come before end(), which leaves the object as it is: the old swing
                    // would otherwise stay in the scale for good. The offset is zero if that shake
                    // had not begun.
                    o.setLocalScale(o.localScale() - other->offset);
                    end(*other, o);
                }
        auto t = std::make_unique<Tween>();
        t->id = handles.add(t.get());
        t->object = o;
        t->kind = kind;
        t->to = to;
        t->amount = amount;
        t->points = std::move(points);
        t->pathName = pathName;
        t->delayLeft = opt.delay;
        t->onComplete = opt.onComplete;
        t->opt = opt;
        t->opt.onComplete = {};
        t->frame = engine->frame();
        traceStart(*t, o);
        tweens.push_back(std::move(t));
        return TweenHandle(owner, tweens.back()->id);
    }

    // Stopped before its end: it leaves the object where it is.
    void end(Tween& t, const Object& o) {
        // Only a mark: onComplete is not called, and the waiters stay with the tween until sweep()
        // wakes them.
        t.dead = true;
        engine->events().emit("tween", [&] {
            return EventFields{{"object", o.name()}, {"action", "stop"}, {"property", property(t)}};
        });
    }

    // Reads the value in the same space write() sets it in; the two must agree, since apply()
    // reads, changes some axes and writes the whole vector back.
    static Vec3 current(const Tween& t, const Object& o) {
        switch (t.kind) {
            case Kind::Move:
            case Kind::Path: return t.opt.space == Space::Local && t.kind == Kind::Move ? o.localPosition() : o.position();
            case Kind::Scale:
            case Kind::Shake: return o.localScale();
            case Kind::Rotate: return t.opt.space == Space::Local ? o.localEuler() : o.euler();
        }
        return {};
    }

    static void write(const Tween& t, Object& o, Vec3 v) {
        switch (t.kind) {
            case Kind::Move:
            case Kind::Path:
                if (t.opt.space == Space::Local && t.kind == Kind::Move)
                    o.setLocalPosition(v);
                else
                    o.setPosition(v);
                return;
            case Kind::Scale:
            case Kind::Shake: o.setLocalScale(v); return;
            case Kind::Rotate:
                if (t.opt.space == Space::Local)
                    o.setLocalEuler(v);
                else
                    o.setEuler(v);
                return;
        }
    }

    // Called once, when the delay has run out, so the start is where the object is at that moment
    // and not where it was when the tween was made.
    static void begin(Tween& t, const Object& o) {
        t.begun = true;
        t.from = current(t, o);
        t.target = t.from;
        double distance = 0;
        if (t.kind == Kind::Path) {
            // The object's own position becomes the first point, so the path starts without a
            // jump. From (0, 0) through (3, 0) and (3, 4) the lengths are 0, 3 and 7.
            t.points.insert(t.points.begin(), t.from.xy());
            t.lengths.assign(1, 0);
            for (std::size_t i = 1; i < t.points.size(); ++i) {
                Vec2 d = t.points[i] - t.points[i - 1];
                t.lengths.push_back(t.lengths.back() + std::hypot(d.x, d.y));
            }
            distance = t.lengths.back();
        } else if (t.kind == Kind::Shake) {
            distance = t.amount.length();
        } else {
            double sum = 0;
            for (int i = 0; i < 3; ++i) {
                std::optional<float> want = axis(t.to, i);
                if (!want) continue;
                // From 10 to 350 the difference is 340, so the goal becomes -10 and the object
                // turns back by 20. Only one turn is taken off: 0 to 720 becomes 0 to 360. A
                // difference of exactly 180 is kept.
                float start = axis(t.from, i), goal = *want;
                // A turn of more than half a circle is brought one whole turn closer.
                if (t.kind == Kind::Rotate && std::abs(goal - start) > 180) goal += goal > start ? -360.0f : 360.0f;
                axis(t.target, i) = goal;
                sum += double(goal - start) * double(goal - start);
            }
            // Straight-line distance over the named axes only: 3 along x and 4 along y make 5,
            // which at speed 10 takes half a second.
            distance = std::sqrt(sum);
        }
        // A positive speed wins over a time given with it. A speed of zero or less is passed over,
        // which also avoids the division by zero.
        if (t.opt.speed && *t.opt.speed > 0)
            t.duration = distance / *t.opt.speed;
        else
            t.duration = t.opt.time.value_or(1.0);
    }

    // Progress through one play (0..1) for the time run so far; loops keep
    // the time left over past a boundary so they do not jerk.
    static float progress(Tween& t) {
        // Callers must rule out a zero duration first, as advance() does, because every branch
        // divides by it.
        double d = t.duration;
        switch (t.opt.loop) {
            case LoopType::None: return static_cast<float>(std::min(t.elapsed / d, 1.0));
            case LoopType::Loop:
                t.elapsed = std::fmod(t.elapsed, d);
                return static_cast<float>(t.elapsed / d);
            case LoopType::PingPong: {
                // One cycle is there and back. With d = 2, an elapsed time of 7 wraps to 3, p is
                // 1.5 and the result 0.5, on the way back.
                t.elapsed = std::fmod(t.elapsed, 2 * d);
                double p = t.elapsed / d;
                return static_cast<float>(p <= 1 ? p : 2 - p);
            }
        }
        return 1;
    }

    static void apply(Tween& t, Object& o, float p) {
        // Starting from the present value keeps the axes this tween does not drive, so two moves
        // of one object along different axes can run together.
        Vec3 v = current(t, o);
        float e = ease(t.opt.ease, p);
        switch (t.kind) {
            case Kind::Move:
            case Kind::Scale:
            case Kind::Rotate:
                for (int i = 0; i < 3; ++i)
                    if (axis(t.to, i)) axis(v, i) = axis(t.from, i) + (axis(t.target, i) - axis(t.from, i)) * e;
                break;
            case Kind::Path: {
                Vec2 at = pointAlong(t, e * t.lengths.back());
                // z is not part of a path and stays as read.
                v.x = at.x;
                v.y = at.y;
                break;
            }
            case Kind::Shake: {
                // The shake adds its swing on top of whatever else sets the scale
                // (a scale tween), and takes its last swing back.
                double swing = std::sin(2 * std::numbers::pi * kShakeFrequency * t.duration * p) * (1 - p);
                // The swing follows the plain progress, not the eased one. Its factor 1 - p is
                // zero at the end, so the last apply() takes the old offset back and adds none,
                // leaving the scale without any trace of the shake.
                Vec3 offset = t.amount * static_cast<float>(swing);
                v = v - t.offset + offset;
                t.offset = offset;
                break;
            }
        }
        write(t, o, v);
    }

    // The point at distance s along the path; an overshooting curve runs on past either end.
    static Vec2 pointAlong(const Tween& t, float s) {
        const auto& L = t.lengths;
        // A path given no points has just the start in it, and the object stays there.
        if (L.size() < 2) return t.points.front();
        std::size_t seg = 1;
        while (seg + 1 < L.size() && s > L[seg]) ++seg;
        // The search stops at the last segment, which is why s beyond the end gives f above 1 and
        // a point past it. With lengths 0, 3 and 7, s = 5 falls in the second segment with f =
        // 0.5.
        float len = L[seg] - L[seg - 1];
        // Two equal points in a row make a segment of no length; taking its end avoids dividing by
        // zero.
        float f = len > 0 ? (s - L[seg - 1]) / len : 1;
        return t.points[seg - 1] + (t.points[seg] - t.points[seg - 1]) * f;
    }

    void finish(Tween& t, Object& o) {
        // Set before the callback runs, so that inside it the handle already reports done and a
        // stop of the object does not touch this tween again.
        t.dead = true;
        if (!t.onComplete.empty()) {
            // An empty receiver means the animated object itself. One that was given but no longer
            // resolves, or is destroyed, gets no call and raises no error.
            Object* receiver = t.opt.receiver.empty() ? &o : t.opt.receiver.get();
            if (receiver && !receiver->destroyed()) {
                if (Script* s = scriptWithOperation(*receiver, t.onComplete))
                    s->call(t.onComplete);
                else
                    engine->reportError("tween of \"" + o.name() + "\": no script on \"" + receiver->name() +
                                        "\" has the operation \"" + t.onComplete + "\"");
            }
        }
        // Runs after onComplete. The waiters are taken out of the tween first, so sweep() finds
        // none left and wakes nobody twice.
        wake(std::exchange(t.waiters, {}));
    }

    static void wake(std::vector<Wake> waiters) {
        for (Wake& w : waiters) w();
    }

    void advance(Tween& t, Object& o, double dt) {
        if (!t.begun) {
            t.delayLeft -= dt;
            if (t.delayLeft > kEndSlack) return;
            // The part of the step beyond the delay is played at once: 0.05 left and a step of
            // 0.08 start the animation 0.03 in. The max covers a remainder within the slack, which
            // would give a negative step.
            dt = std::max(0.0, -t.delayLeft);
            begin(t, o);
        }
        if (t.duration <= kEndSlack) {
            // Nothing to animate; a looping tween of no length would spin for ever, so it ends too.
            apply(t, o, 1);
            if (t.opt.loop == LoopType::None)
                finish(t, o);
            else
                t.dead = true;
            // The looping case skips finish(), so its onComplete is not called, while its waiters
            // are still woken by sweep().
            return;
        }
        t.elapsed += dt;
        if (t.opt.loop == LoopType::None && t.elapsed >= t.duration - kEndSlack) {
            // Applies exactly 1 and not the elapsed share, so the object lands on the end of the
            // curve however the steps fell.
            apply(t, o, 1);
            finish(t, o);
            return;
        }
        apply(t, o, progress(t));
    }

    // Drops what has ended; the sequences awaiting a tween that was stopped
    // or lost its object go on now, once the list is settled.
    void sweep() {
        // Taken out before anything is woken: a sequence that awaits a finished tween while being
        // woken joins the new list and goes on in the next pass.
        std::vector<Wake> waiters = std::exchange(lateWaiters, {});
        for (auto& t : tweens) {
            if (!t->dead) continue;
            for (Wake& w : t->waiters) waiters.push_back(std::move(w));
            // The table holds a plain pointer to the tween, so the entry has to go before the
            // erase below frees it.
            handles.remove(t->id);
        }
        std::erase_if(tweens, [](const std::unique_ptr<Tween>& t) { return t->dead; });
        // Last, because a woken sequence may make, stop or clear tweens, which changes the list.
        wake(std::move(waiters));
    }

    // Never runs w itself, even if the tween is long gone; the caller can count on being resumed
    // later and not inside this call.
    void whenDone(HandleId id, Wake w) {
        Tween* t = handles.get(id);
        if (t && live(*t))
            t->waiters.push_back(std::move(w));
        else
            lateWaiters.push_back(std::move(w));
    }

    // Keeps a local tween on its world path across a change of parent.
    static void carryOver(Tween& t, const Object* from, const Object* to) {
        if (!t.begun) return;  // it reads its start values when its delay ends
        auto toWorld = [](const Object* frame, Vec2 p) { return frame ? frame->localToWorld(p) : p; };
        auto toLocal = [](const Object* frame, Vec2 p) { return frame ? frame->worldToLocal(p) : p; };
        // No parent stands for the world: no offset, no turn, scale 1.
        Object::World a = from ? from->world() : Object::World{{}, 0, {1, 1, 1}};
        Object::World b = to ? to->world() : Object::World{{}, 0, {1, 1, 1}};
        switch (t.kind) {
            case Kind::Move: {
                if (t.opt.space != Space::Local) return;
                // Only x and y pass through the world; z is kept. Leaving a plain parent at (10,
                // 0) for none, a start of (2, 0) becomes (12, 0).
                for (Vec3* v : {&t.from, &t.target}) {
                    Vec2 p = toLocal(to, toWorld(from, v->xy()));
                    v->x = p.x;
                    v->y = p.y;
                }
                // Turned against the old frame, a move along one axis runs along both.
                if (a.angle != b.angle)
                    for (int i = 0; i < 2; ++i) axisRef(t.to, i) = axis(t.target, i);
                return;
            }
            case Kind::Rotate:
                if (t.opt.space != Space::Local) return;
                // Start and goal shift alike, so the turn left to make is unchanged. Going from a
                // parent at 30 to one at 90, a local 50 becomes -10: 80 in the world both times.
                t.from.z += a.angle - b.angle;
                t.target.z += a.angle - b.angle;
                return;
            case Kind::Scale:
            case Kind::Shake:
                // The applied offset is converted too, since the next apply() subtracts it from a
                // scale measured against the new parent. From parent scale 2 to 4, a value of 3
                // becomes 1.5.
                for (Vec3* v : {&t.from, &t.target, &t.amount, &t.offset})
                    for (int i = 0; i < 3; ++i) axis(*v, i) = rescale(axis(*v, i), axis(a.scale, i), axis(b.scale, i));
                return;
            case Kind::Path: return;  // world points
        }
    }
};

// An unknown name gives no axes at all: such a tween changes nothing, yet runs for its time and
// completes as usual.
Axes axisNamed(std::string_view axis, float value) {
    if (axis == "x") return {.x = value};
    if (axis == "y") return {.y = value};
    if (axis == "z") return {.z = value};
    return {};
}

bool TweenHandle::done() const {
    if (!tweens_) return true;
    const Tweens::Impl::Tween* t = tweens_->impl_->handles.get(id_);
    // An id no longer in the table means the tween was swept. One whose object has gone counts as
    // done before update() notices.
    return !t || !tweens_->impl_->live(*t);
}

void TweenHandle::stop() const {
    // Also guards the two dereferences below: past it, both the tween and its object are known to
    // exist.
    if (done()) return;
    Tweens::Impl::Tween& t = *tweens_->impl_->handles.get(id_);
    tweens_->impl_->end(t, *t.object.get());
}

WakeHook TweenHandle::awaitHook() const {
    // Captures the id and not the tween, so the hook may be used after the tween has ended;
    // whenDone() then queues the waiter for the next pass.
    return [tweens = tweens_, id = id_](Wake w) {
        if (tweens) tweens->impl_->whenDone(id, std::move(w));
    };
}

Tweens::Tweens(Engine& engine) : impl_(std::make_unique<Impl>(engine, *this)) {}
// Defined here because destroying impl_ needs the full definition of Impl.
Tweens::~Tweens() = default;

TweenHandle Tweens::move(Object& o, Axes to, TweenOptions opt) {
    return impl_->add(o, Kind::Move, to, {}, {}, std::move(opt));
}

TweenHandle Tweens::scale(Object& o, Axes to, TweenOptions opt) {
    opt.space = Space::Local;
    return impl_->add(o, Kind::Scale, to, {}, {}, std::move(opt));
}

TweenHandle Tweens::rotate(Object& o, Axes to, TweenOptions opt) {
    return impl_->add(o, Kind::Rotate, to, {}, {}, std::move(opt));
}

TweenHandle Tweens::moveAlongPath(Object& o, std::vector<Vec2> points, TweenOptions opt, std::string_view path) {
    // Path points are world points, so a space set by the caller is overridden.
    opt.space = Space::World;
    return impl_->add(o, Kind::Path, {}, {}, std::move(points), std::move(opt), path);
}

TweenHandle Tweens::shakeScale(Object& o, Vec3 amount, TweenOptions opt) {
    opt.space = Space::Local;
    return impl_->add(o, Kind::Shake, {}, amount, {}, std::move(opt));
}

// Reaches only the tweens the object has now; one made later runs. A delay stands still too, since
// update() skips paused tweens altogether.
void Tweens::pause(Object& o) {
    for (auto& t : impl_->tweens)
        if (impl_->of(*t, o)) t->paused = true;
}

void Tweens::resume(Object& o) {
    for (auto& t : impl_->tweens)
        if (impl_->of(*t, o)) t->paused = false;
}

// Covers paused tweens and those still in their delay. They leave count() at once but stay in the
// list until the next sweep.
void Tweens::stop(Object& o) {
    for (auto& t : impl_->tweens)
        if (impl_->of(*t, o)) impl_->end(*t, o);
}

int Tweens::count(const Object& o) const {
    return static_cast<int>(
        std::count_if(impl_->tweens.begin(), impl_->tweens.end(), [&](auto& t) { return impl_->of(*t, o); }));
}

// A tween waiting out its delay counts as running.
int Tweens::countRunning(const Object& o) const {
    return static_cast<int>(std::count_if(impl_->tweens.begin(), impl_->tweens.end(),
                                          [&](auto& t) { return impl_->of(*t, o) && !t->paused; }));
}

std::size_t Tweens::size() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->tweens.begin(), impl_->tweens.end(), [&](auto& t) { return impl_->live(*t); }));
}

void Tweens::update(double dt) {
    impl_->updating = true;
    std::uint64_t frame = impl_->engine->frame();
    // Tweens made by a completion callback in this pass join at the end and wait for the next frame.
    for (std::size_t i = 0, n = impl_->tweens.size(); i < n; ++i) {
        // Fetched by index each time, since a callback may grow the vector and invalidate
        // iterators into it.
        Impl::Tween* t = impl_->tweens[i].get();
        if (t->dead) continue;
        Object* o = t->object.get();
        if (!o) {
            t->dead = true;  // its object has gone: it ends with it, silently
            continue;
        }
        if (t->paused || t->frame == frame || o->destroyed()) continue;
        impl_->advance(*t, *o, dt);
    }
    // Reset before the sweep, so that a woken sequence calling clear() has the tweens removed
    // right away.
    impl_->updating = false;
    impl_->sweep();
}

// Call it after the object has its new parent, which is read from the object itself; only the old
// one is passed in.
void Tweens::reparented(Object& o, const Object* oldParent) {
    for (auto& t : impl_->tweens)
        if (impl_->of(*t, o)) Impl::carryOver(*t, oldParent, o.parent());
}

// Drops everything silently: no stop events, no callbacks, and waiters are discarded instead of
// woken. During an update the tweens are only marked, and the sweep that ends the pass frees them.
void Tweens::clear() {
    for (auto& t : impl_->tweens) {
        t->dead = true;
        t->waiters.clear();
    }
    impl_->lateWaiters.clear();
    if (!impl_->updating) impl_->sweep();
}

}  // namespace engine
