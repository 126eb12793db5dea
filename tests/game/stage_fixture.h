// A production scene loaded on the headless harness with the game's
// components, and the look-ups the stage tests share.
#pragma once

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/harness.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/interaction/drag.h"
#include "game/register.h"
#include "game/settings.h"

namespace stagetest {

// The stages as their Parts have them: the rating dialog's rate button leaves at once.
inline headless::HarnessConfig withGame(std::uint32_t seed = headless::HarnessConfig{}.seed) {
    headless::HarnessConfig c;
    c.settingKeys = game::settingKeys();
    c.settingOverrides = {{"grownUpCheck", "false"}};
    c.registerComponents = game::registerGameComponents;
    c.seed = seed;
    return c;
}

// A look-up that finds nothing: the test fails with what was missing (gtest
// reports the exception), where a null pointer would crash the whole run.
struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Stage {
    explicit Stage(int index, std::uint32_t seed = headless::HarnessConfig{}.seed) : Stage(index, withGame(seed)) {}
    Stage(int index, headless::HarnessConfig config) : h(std::move(config)), index(index) {
        loaded = h.loadScene(index);
        if (!loaded) ADD_FAILURE() << "scene " << index << " did not load: " << ::testing::PrintToString(h.errors());
        h.step();  // the stage's opening runs before this frame
        start = h.engine().time();
    }

    headless::Harness h;
    int index;
    bool loaded = false;
    double start = 0;  // time of the frame the stage's opening ran in

    engine::Object& at(std::string_view name) {
        engine::Object* o = loaded ? h.tryObject(name) : nullptr;
        if (!o) throw Missing("scene " + std::to_string(index) + " has no object \"" + std::string(name) + "\"");
        return *o;
    }
    // The component of that type on the named object (the stage's script, an effect).
    template <class T>
    T& component(std::string_view object) {
        T* c = at(object).template getComponent<T>();
        if (!c) throw Missing("\"" + std::string(object) + "\" carries no " + typeid(T).name());
        return *c;
    }
    double since() const { return const_cast<headless::Harness&>(h).engine().time() - start; }

    // The objects that carry the drag component now.
    std::vector<std::string> draggable() {
        std::vector<std::string> out;
        for (engine::Object* o : h.scene().objects())
            if (o->getComponent<game::DragController>()) out.push_back(o->name());
        return out;
    }
    bool enabled(std::string_view button) {
        engine::Button* b = at(button).button();
        if (!b) throw Missing("\"" + std::string(button) + "\" is no button");
        return b->enabled();
    }
    // Time of the first event of the type matching `match` after the mark; nullopt if none.
    std::optional<double> timeOf(std::string_view type, const nlohmann::ordered_json& match, std::size_t mark = 0) {
        auto found = h.find(type, match, mark);
        if (found.empty()) return std::nullopt;
        return found.front().t;
    }
    int count(std::string_view type, const nlohmann::ordered_json& match, std::size_t mark = 0) {
        return static_cast<int>(h.find(type, match, mark).size());
    }
    // Steps until the object carries Drag, at most `seconds`.
    bool waitForOffer(std::string_view name, double seconds = 5) {
        return h.stepUntil([&] { return at(name).getComponent<game::DragController>() != nullptr; }, seconds);
    }
};

// Frames are 1/60 s: two times agree when they are the same frame.
inline constexpr double kFrameSlack = 0.5 / 60;

// Plays the stage through as a quick player would: whatever is offered is
// dragged into its zone, else an enabled button of the stage's own is
// tapped, until the next button shows. False if it does not within `seconds`.
inline bool playThrough(Stage& s, double seconds = 240) {
    const double until = s.h.engine().time() + seconds;
    while (s.h.engine().time() < until) {
        if (s.enabled("nextButton")) return true;
        std::string offered, button;
        for (engine::Object* o : s.h.scene().objects()) {
            if (!o->activeInHierarchy()) continue;
            if (o->getComponent<game::DragController>() && game::DragController::zoneFor(*o)) offered = o->name();
            const engine::Button* b = o->button();
            if (b && b->enabled() && b->def().target.empty() && o->name() != "nextButton") button = o->name();
        }
        if (!offered.empty()) {
            if (!s.h.drag(offered, *game::DragController::zoneFor(s.at(offered)), 0.2)) return false;
        } else if (!button.empty()) {
            s.h.tap(button);
        }
        s.h.step();
    }
    return false;
}

// One tween a stage makes, as the trace gives it ("tween" events, docs/trace-format.md).
struct TweenRow {
    std::string object;
    std::string property;                     // position, localPosition, rotation, localRotation, scale, path, shake
    nlohmann::ordered_json target = nullptr;  // as the trace prints it; null: any of that object and property
    std::optional<double> time{}, speed{};
    std::string ease = "linear";
    std::string loop = "none";
    double delay = 0;
};

inline void PrintTo(const TweenRow& r, std::ostream* os) { *os << r.object << ' ' << r.property << ' ' << r.target.dump(); }

// Targets agree when their numbers agree as the floats the scripts give
// (the trace prints 1.26, a test's 1.26f reads 1.2599999904632568).
inline bool sameTarget(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
    if (a.is_number() && b.is_number()) return a.get<float>() == b.get<float>();
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !sameTarget(it.value(), b[it.key()])) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameTarget(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// Each row was made at least once since the mark, and every tween it names
// was made with the row's time (or speed), ease, loop and delay.
inline void expectTweens(headless::Harness& h, const std::vector<TweenRow>& rows, std::size_t mark = 0) {
    for (const TweenRow& row : rows) {
        int seen = 0;
        for (const engine::Event& e :
             h.find("tween", {{"object", row.object}, {"action", "start"}, {"property", row.property}}, mark)) {
            if (!row.target.is_null() && !sameTarget(e.fields["target"], row.target)) continue;
            ++seen;
            const std::string got = e.fields.dump();
            if (row.time) {
                EXPECT_EQ(e.fields.value("time", -1.0), *row.time) << got;
            } else {
                EXPECT_FALSE(e.fields.contains("time")) << got;
            }
            if (row.speed) {
                EXPECT_EQ(e.fields.value("speed", -1.0), *row.speed) << got;
            } else {
                EXPECT_FALSE(e.fields.contains("speed")) << got;
            }
            EXPECT_EQ(e.fields["ease"], row.ease) << got;
            EXPECT_EQ(e.fields["loop"], row.loop) << got;
            EXPECT_EQ(e.fields["delay"], row.delay) << got;
        }
        EXPECT_GT(seen, 0) << "no " << row.property << " tween of \"" << row.object << "\" to " << row.target.dump();
    }
}

// Each sound played at least once since the mark.
inline void expectSounds(headless::Harness& h, const std::vector<std::string>& sounds, std::size_t mark = 0) {
    for (const std::string& sound : sounds)
        EXPECT_FALSE(h.find("sound", {{"name", sound}, {"action", "play"}}, mark).empty()) << "\"" << sound << "\" never played";
}

// The pulse that marks what to take next: 0.1 larger, 0.5 s, elastic, there and back.
inline TweenRow pulseOf(std::string object) {
    return {.object = std::move(object), .property = "scale", .time = 0.5, .ease = "easeOutElastic", .loop = "pingPong"};
}

}  // namespace stagetest
