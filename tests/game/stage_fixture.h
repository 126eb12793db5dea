// A production scene loaded on the headless harness with the game's
// components, and the look-ups the stage tests share.
#pragma once

#include <cmath>
#include <optional>
#include <string>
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

struct Stage {
    explicit Stage(int index, std::uint32_t seed = headless::HarnessConfig{}.seed) : Stage(index, withGame(seed)) {}
    Stage(int index, headless::HarnessConfig config) : h(std::move(config)) {
        loaded = h.loadScene(index);
        h.step();  // the stage's opening runs before this frame
        start = h.engine().time();
    }

    headless::Harness h;
    bool loaded = false;
    double start = 0;  // time of the frame the stage's opening ran in

    engine::Object& at(std::string_view name) { return h.object(name); }
    double since() const { return const_cast<headless::Harness&>(h).engine().time() - start; }

    // The objects that carry the drag component now.
    std::vector<std::string> draggable() {
        std::vector<std::string> out;
        for (engine::Object* o : h.scene().objects())
            if (o->getComponent<game::DragController>()) out.push_back(o->name());
        return out;
    }
    bool enabled(std::string_view button) { return at(button).button()->enabled(); }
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

}  // namespace stagetest
