#include "engine/tween/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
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
std::optional<float> axis(const Axes& a, int i) { return i == 0 ? a.x : i == 1 ? a.y : a.z; }

}  // namespace

struct Tweens::Impl {
    struct Tween {
        TweenId id;
        Object* object;
        Kind kind;
        Axes to;
        Vec3 amount;
        std::vector<Vec2> points;
        TweenOptions opt;
        std::uint64_t frame;  // made in this frame: first advances in the next
        double delayLeft = 0;
        bool begun = false;
        double duration = 0, elapsed = 0;
        Vec3 from{}, target{};
        Vec3 offset{};               // a shake's swing currently applied
        std::vector<float> lengths;  // cumulative, along points
        bool paused = false, dead = false, receiverLost = false;
    };

    explicit Impl(Engine& e) : engine(&e) {}

    Engine* engine;
    TweenId nextId = 1;
    bool updating = false;
    std::vector<std::unique_ptr<Tween>> tweens;

    TweenId add(Object& o, Kind kind, Axes to, Vec3 amount, std::vector<Vec2> points, TweenOptions opt) {
        auto t = std::make_unique<Tween>();
        t->id = nextId++;
        t->object = &o;
        t->kind = kind;
        t->to = to;
        t->amount = amount;
        t->points = std::move(points);
        t->delayLeft = opt.delay;
        t->opt = std::move(opt);
        t->frame = engine->frame();
        tweens.push_back(std::move(t));
        return tweens.back()->id;
    }

    Vec3 current(const Tween& t) const {
        Object& o = *t.object;
        switch (t.kind) {
            case Kind::Move:
            case Kind::Path: return t.opt.space == Space::Local && t.kind == Kind::Move ? o.localPosition() : o.position();
            case Kind::Scale:
            case Kind::Shake: return o.localScale();
            case Kind::Rotate: return t.opt.space == Space::Local ? o.localEuler() : o.euler();
        }
        return {};
    }

    void write(const Tween& t, Vec3 v) const {
        Object& o = *t.object;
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

    void begin(Tween& t) {
        t.begun = true;
        t.from = current(t);
        t.target = t.from;
        double distance = 0;
        if (t.kind == Kind::Path) {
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
                float start = axis(t.from, i), goal = *want;
                // A turn of more than half a circle is brought one whole turn closer.
                if (t.kind == Kind::Rotate && std::abs(goal - start) > 180) goal += goal > start ? -360.0f : 360.0f;
                axis(t.target, i) = goal;
                sum += double(goal - start) * double(goal - start);
            }
            distance = std::sqrt(sum);
        }
        if (t.opt.speed && *t.opt.speed > 0)
            t.duration = distance / *t.opt.speed;
        else
            t.duration = t.opt.time.value_or(1.0);
    }

    // Progress through one play (0..1) for the time run so far; loops keep
    // the time left over past a boundary so they do not jerk.
    static float progress(Tween& t) {
        double d = t.duration;
        switch (t.opt.loop) {
            case LoopType::None: return static_cast<float>(std::min(t.elapsed / d, 1.0));
            case LoopType::Loop:
                t.elapsed = std::fmod(t.elapsed, d);
                return static_cast<float>(t.elapsed / d);
            case LoopType::PingPong: {
                t.elapsed = std::fmod(t.elapsed, 2 * d);
                double p = t.elapsed / d;
                return static_cast<float>(p <= 1 ? p : 2 - p);
            }
        }
        return 1;
    }

    void apply(Tween& t, float p) {
        Vec3 v = current(t);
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
                v.x = at.x;
                v.y = at.y;
                break;
            }
            case Kind::Shake: {
                // The shake adds its swing on top of whatever else sets the scale
                // (another shake, a scale tween), and takes its last swing back.
                double swing = std::sin(2 * std::numbers::pi * kShakeFrequency * t.duration * p) * (1 - p);
                Vec3 offset = t.amount * static_cast<float>(swing);
                v = v - t.offset + offset;
                t.offset = offset;
                break;
            }
        }
        write(t, v);
    }

    // The point at distance s along the path; an overshooting curve runs on past either end.
    static Vec2 pointAlong(const Tween& t, float s) {
        const auto& L = t.lengths;
        if (L.size() < 2) return t.points.front();
        std::size_t seg = 1;
        while (seg + 1 < L.size() && s > L[seg]) ++seg;
        float len = L[seg] - L[seg - 1];
        float f = len > 0 ? (s - L[seg - 1]) / len : 1;
        return t.points[seg - 1] + (t.points[seg] - t.points[seg - 1]) * f;
    }

    void finish(Tween& t) {
        t.dead = true;
        if (t.opt.onComplete.empty() || t.receiverLost) return;
        Object* receiver = t.opt.receiver ? t.opt.receiver : t.object;
        if (receiver->destroyed()) return;
        if (Script* s = scriptWithOperation(*receiver, t.opt.onComplete))
            s->call(t.opt.onComplete);
        else
            engine->reportError("tween of \"" + t.object->name() + "\": no script on \"" + receiver->name() +
                                "\" has the operation \"" + t.opt.onComplete + "\"");
    }

    void advance(Tween& t, double dt) {
        if (!t.begun) {
            t.delayLeft -= dt;
            if (t.delayLeft > kEndSlack) return;
            dt = std::max(0.0, -t.delayLeft);
            begin(t);
        }
        if (t.duration <= kEndSlack) {
            // Nothing to animate; a looping tween of no length would spin for ever, so it ends too.
            apply(t, 1);
            if (t.opt.loop == LoopType::None)
                finish(t);
            else
                t.dead = true;
            return;
        }
        t.elapsed += dt;
        if (t.opt.loop == LoopType::None && t.elapsed >= t.duration - kEndSlack) {
            apply(t, 1);
            finish(t);
            return;
        }
        apply(t, progress(t));
    }

    void sweep() {
        std::erase_if(tweens, [](const std::unique_ptr<Tween>& t) { return t->dead; });
    }
};

Axes axisNamed(std::string_view axis, float value) {
    if (axis == "x") return {.x = value};
    if (axis == "y") return {.y = value};
    if (axis == "z") return {.z = value};
    return {};
}

Tweens::Tweens(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
Tweens::~Tweens() = default;

TweenId Tweens::move(Object& o, Axes to, TweenOptions opt) { return impl_->add(o, Kind::Move, to, {}, {}, std::move(opt)); }

TweenId Tweens::scale(Object& o, Axes to, TweenOptions opt) {
    opt.space = Space::Local;
    return impl_->add(o, Kind::Scale, to, {}, {}, std::move(opt));
}

TweenId Tweens::rotate(Object& o, Axes to, TweenOptions opt) {
    return impl_->add(o, Kind::Rotate, to, {}, {}, std::move(opt));
}

TweenId Tweens::moveAlongPath(Object& o, std::vector<Vec2> points, TweenOptions opt) {
    opt.space = Space::World;
    return impl_->add(o, Kind::Path, {}, {}, std::move(points), std::move(opt));
}

TweenId Tweens::shakeScale(Object& o, Vec3 amount, TweenOptions opt) {
    opt.space = Space::Local;
    return impl_->add(o, Kind::Shake, {}, amount, {}, std::move(opt));
}

void Tweens::pause(Object& o) {
    for (auto& t : impl_->tweens)
        if (t->object == &o) t->paused = true;
}

void Tweens::resume(Object& o) {
    for (auto& t : impl_->tweens)
        if (t->object == &o) t->paused = false;
}

void Tweens::stop(Object& o) {
    for (auto& t : impl_->tweens)
        if (t->object == &o) t->dead = true;
}

int Tweens::count(const Object& o) const {
    return static_cast<int>(std::count_if(impl_->tweens.begin(), impl_->tweens.end(),
                                          [&](auto& t) { return t->object == &o && !t->dead; }));
}

int Tweens::countRunning(const Object& o) const {
    return static_cast<int>(std::count_if(impl_->tweens.begin(), impl_->tweens.end(),
                                          [&](auto& t) { return t->object == &o && !t->dead && !t->paused; }));
}

std::size_t Tweens::size() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->tweens.begin(), impl_->tweens.end(), [](auto& t) { return !t->dead; }));
}

void Tweens::update(double dt) {
    impl_->updating = true;
    std::uint64_t frame = impl_->engine->frame();
    // Tweens made by a completion callback in this pass join at the end and wait for the next frame.
    for (std::size_t i = 0, n = impl_->tweens.size(); i < n; ++i) {
        Impl::Tween* t = impl_->tweens[i].get();
        if (t->dead || t->paused || t->frame == frame || t->object->destroyed()) continue;
        impl_->advance(*t, dt);
    }
    impl_->updating = false;
    impl_->sweep();
}

void Tweens::forget(Object& o) {
    for (auto& t : impl_->tweens) {
        if (t->object == &o) t->dead = true;
        if (t->opt.receiver == &o) {
            t->opt.receiver = nullptr;
            t->receiverLost = true;
        }
    }
    if (!impl_->updating) impl_->sweep();
}

void Tweens::clear() {
    for (auto& t : impl_->tweens) t->dead = true;
    if (!impl_->updating) impl_->sweep();
}

}  // namespace engine
