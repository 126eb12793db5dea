#include "game/interaction/idle_hint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/interaction/drag.h"

namespace game {
namespace {

using engine::Vec2;

constexpr int kGrid = 5;
constexpr std::string_view kWayOn = "nextButton";
// A tap is shown coming in from below and to the right of the button.
constexpr Vec2 kTapApproach{0.35f, -0.35f};

float smooth(double t) {
    float x = static_cast<float>(std::clamp(t, 0.0, 1.0));
    return x * x * (3 - 2 * x);
}

// 0 before `a`, 1 after `b`, smoothly between.
float ramp(double t, double a, double b) { return smooth((t - a) / (b - a)); }

// A point of the object's enabled collider where a press would reach it.
std::optional<Vec2> reachable(engine::Scene& scene, engine::Object& o) {
    const engine::BoxCollider* c = o.collider();
    if (!c || !c->enabled() || !o.activeInHierarchy()) return std::nullopt;
    engine::Rect r = c->worldBounds();
    if (r.size().x <= 0 || r.size().y <= 0) return std::nullopt;
    if (engine::Input::topmostAt(scene, r.centre()) == &o) return r.centre();
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            Vec2 p{r.min.x + r.size().x * (i + 0.5f) / kGrid, r.min.y + r.size().y * (j + 0.5f) / kGrid};
            if (engine::Input::topmostAt(scene, p) == &o) return p;
        }
    return std::nullopt;
}

bool shown(const engine::Object& o) { return !o.sprite() || o.sprite()->colour().a > 0; }

}  // namespace

void IdleHint::setField(std::string_view name, const engine::FieldValue& value) {
    if (name == "only") only_ = std::get<std::string>(value);
}

std::optional<IdleHint::Wanted> IdleHint::wanted() const {
    engine::Scene& s = scene();
    std::optional<Wanted> drag, tap;
    bool tapIsTheWayOn = false;
    s.visitObjects([&](engine::Object& o) {
        if (drag) return;
        if (auto* d = o.getComponent<DragController>(); d && !d->removed()) {
            std::optional<std::string> zone = DragController::zoneFor(o);
            engine::Object* target = zone ? s.tryFind(*zone) : nullptr;
            if (!target || !target->sprite()) return;
            if (std::optional<Vec2> at = reachable(s, o))
                drag = Wanted{o.name(), zone, *at, target->sprite()->bounds().centre()};
            return;
        }
        const engine::Button* b = o.button();
        if (!b || !b->enabled() || !shown(o) || (tap && tapIsTheWayOn)) return;
        // Only the stage's own buttons: never a dialog's (the rating's stars).
        if (!b->def().target.empty() && b->def().target != s.scriptName()) return;
        if (!only_.empty() && o.name() != only_) return;
        std::optional<Vec2> at = reachable(s, o);
        if (!at) return;
        if (!tap || o.name() == kWayOn) {
            tap = Wanted{o.name(), std::nullopt, *at + kTapApproach, *at};
            tapIsTheWayOn = o.name() == kWayOn;
        }
    });
    return drag ? drag : tap;
}

void IdleHint::update() {
    engine::Engine& e = engine();
    const double now = e.time();
    std::optional<Wanted> w = wanted();
    const bool pressing = e.input().pointerDown() || held_;
    held_ = e.input().pointerDown();
    if (pressing || !w || !waiting_ || !(*w == *waiting_)) {
        // A press (till its lift), or something else to wait for: the count starts again.
        if (shownAt_ >= 0 || e.guide().hand()) e.guide().hide();
        waiting_ = w;
        since_ = now;
        shownAt_ = -1;
        return;
    }
    waiting_ = w;  // the same object, perhaps moved
    if (now - since_ + 1e-9 < kAfter) return;
    const double cycle = w->zone ? kDragCycle : kTapCycle;
    if (shownAt_ < 0 || now - shownAt_ + 1e-9 >= cycle) {
        shownAt_ = now;
        e.events().emit("idleHint", [&] {
            return engine::EventFields{{"object", w->object},
                                       {"target", w->zone ? engine::EventFields(*w->zone) : engine::EventFields(nullptr)}};
        });
    }
    draw(*w, now - shownAt_);
}

// One showing, t seconds in. A drag: the hand comes in on the object, presses,
// carries its finger to the zone, lifts and goes. A tap: it comes in towards
// the button and taps it twice.
void IdleHint::draw(const Wanted& w, double t) {
    engine::GuideHand hand;
    if (w.zone) {
        hand.alpha = ramp(t, 0, 0.3) * (1 - ramp(t, 1.9, 2.3));
        hand.pressed = ramp(t, 0.3, 0.5) * (1 - ramp(t, 1.7, 1.9));
        float along = ramp(t, 0.5, 1.7);
        hand.at = w.from + (w.to - w.from) * along;
    } else {
        hand.alpha = ramp(t, 0, 0.3) * (1 - ramp(t, 1.1, 1.5));
        hand.pressed = ramp(t, 0.3, 0.4) * (1 - ramp(t, 0.5, 0.6)) + ramp(t, 0.7, 0.8) * (1 - ramp(t, 0.9, 1.0));
        hand.at = w.from + (w.to - w.from) * ramp(t, 0, 0.3);
    }
    if (hand.alpha <= 0) {
        engine().guide().hide();
        return;
    }
    engine().guide().show(hand);
}

void registerIdleHint(engine::ComponentRegistry& registry) {
    registry.add<IdleHint>({{"only", engine::FieldKind::String}});
}

}  // namespace game
