// Where falling bodies end up, checked at the end of a stage's phase: every
// body of the scene has come to rest on screen, and the bodies the story puts
// in a container (a basket, the tank, a box) lie inside it.
//
//   EXPECT_TRUE(resting::allAtRestOnScreen(s.h.engine()));
//   EXPECT_TRUE(resting::inside(s.h.engine(), {"apple1", "apple2"}, "basketApple"));
//   EXPECT_TRUE(resting::inside(s.h.engine(), {"jar1"}, engine::Rect{{-1, -2}, {1, 0}}));
//
// - At rest: the body moves slower than kRestSpeed (world units per second).
// - On screen: the body's whole sprite lies inside the camera's view.
// - Inside a container (a named object's sprite bounds, or a rectangle):
//   the bottom of the body's sprite lies inside and its drawn width fits
//   between the sides. It may stand out at the top, as fruit heaped in a
//   basket does; a body lying on a rim sticks out at the side and fails.
// Each returns an assertion result that names every body out of place and where it is.
#pragma once

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/media/sprite.h"

namespace resting {

inline constexpr float kRestSpeed = 0.05f;

namespace detail {

inline std::string where(const engine::Rect& r) {
    std::ostringstream out;
    out << "[" << r.min.x << ", " << r.min.y << "] to [" << r.max.x << ", " << r.max.y << "]";
    return out.str();
}

// The box a body is judged by: its sprite as drawn, else its position.
inline engine::Rect drawn(const engine::Object& o) {
    if (const engine::Sprite* s = o.sprite()) return s->bounds();
    engine::Vec2 p = o.position().xy();
    return {p, p};
}

inline testing::AssertionResult verdict(const std::vector<std::string>& faults) {
    if (faults.empty()) return testing::AssertionSuccess();
    testing::AssertionResult r = testing::AssertionFailure();
    for (const auto& f : faults) r << "\n  " << f;
    return r;
}

}  // namespace detail

// Every object of the loaded scene that has a falling body: at rest and wholly on screen.
inline testing::AssertionResult allAtRestOnScreen(engine::Engine& e) {
    std::vector<std::string> faults;
    engine::Rect view = e.camera().view();
    for (engine::Object* o : e.scene().objects()) {
        if (!e.physics().hasBody(*o)) continue;
        engine::Vec2 v = e.physics().velocity(*o);
        if (std::hypot(v.x, v.y) >= kRestSpeed)
            faults.push_back(o->name() + " still moves at " + std::to_string(std::hypot(v.x, v.y)) + " units/s");
        engine::Rect r = detail::drawn(*o);
        if (!(view.contains(r.min) && view.contains(r.max)))
            faults.push_back(o->name() + " is drawn at " + detail::where(r) + ", outside the view " + detail::where(view));
    }
    return detail::verdict(faults);
}

// The named bodies inside a rectangle (see the rule at the top).
inline testing::AssertionResult inside(engine::Engine& e, const std::vector<std::string>& bodies,
                                       const engine::Rect& container, std::string_view containerName = "the container") {
    std::vector<std::string> faults;
    for (const auto& name : bodies) {
        engine::Object* o = e.scene().tryFind(name);
        if (!o) {
            faults.push_back("no object \"" + name + "\" in the scene");
            continue;
        }
        if (!e.physics().hasBody(*o)) faults.push_back(name + " has no falling body");
        engine::Rect r = detail::drawn(*o);
        bool low = container.contains({r.centre().x, r.min.y});
        bool fits = container.min.x <= r.min.x && r.max.x <= container.max.x;
        if (!low || !fits)
            faults.push_back(name + " is drawn at " + detail::where(r) + ", not inside " + std::string(containerName) +
                             " at " + detail::where(container));
    }
    return detail::verdict(faults);
}

// The named bodies inside the sprite bounds of a named container object.
inline testing::AssertionResult inside(engine::Engine& e, const std::vector<std::string>& bodies,
                                       std::string_view container) {
    engine::Object* c = e.scene().tryFind(container);
    if (!c || !c->sprite())
        return testing::AssertionFailure() << "no container \"" << container << "\" with a sprite in the scene";
    return inside(e, bodies, c->sprite()->bounds(), container);
}

}  // namespace resting
