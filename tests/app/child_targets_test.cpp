// Every built scene, played by the autoplay player to its end: whatever it
// presses is a target a young child can hit. Its collider is at least 1 x 1
// world units (about 2 cm on a 10-inch tablet), a press at the middle of what
// is drawn of it reaches it (a child aims at what it sees), and the drop zone
// of a dragged object is at least as large.
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/autoplay/autoplay.h"
#include "engine/input/button.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "tests/game/scene_list.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::Stage;

constexpr float kSmallest = 1.0f;
constexpr float kSlack = 1e-4f;

std::string size(engine::Vec2 s) { return std::to_string(s.x) + " x " + std::to_string(s.y); }

// What is wrong with the object as a child's target now; empty when nothing is.
std::string fault(engine::Engine& e, engine::Object& o) {
    const engine::BoxCollider* c = o.collider();
    engine::Vec3 scale = o.worldScale();
    engine::Vec2 world{std::abs(c->size().x * scale.x), std::abs(c->size().y * scale.y)};
    if (world.x < kSmallest - kSlack || world.y < kSmallest - kSlack)
        return "its collider is " + size(world) + " world units";
    if (engine::Input::topmostAt(e.scene(), headless::centreOf(o)) != &o) return "a press at the middle of its art misses it";
    if (auto zone = game::DragController::zoneFor(o)) {
        engine::Object* z = e.scene().tryFind(*zone);
        engine::Vec2 bounds = z && z->sprite() ? z->sprite()->bounds().size() : engine::Vec2{};
        if (bounds.x < kSmallest || bounds.y < kSmallest) return "its drop zone \"" + *zone + "\" is " + size(bounds);
    }
    return {};
}

// The targets offered now, each with what is wrong with it.
std::map<std::string, std::string> offeredTargets(engine::Engine& e) {
    std::map<std::string, std::string> out;
    for (engine::Object* o : e.scene().objects()) {
        const engine::BoxCollider* c = o->collider();
        if (!c || !c->enabled() || !o->activeInHierarchy()) continue;
        bool offered = o->getComponent<game::DragController>() || (o->button() && o->button()->enabled());
        if (offered) out[o->name()] = fault(e, *o);
    }
    return out;
}

class ChildTargets : public testing::TestWithParam<int> {};

TEST_P(ChildTargets, WhatThePlayerPressesIsLargeEnoughAndCentredOnItsArt) {
    const int index = GetParam();
    Stage s(index);
    ASSERT_TRUE(s.loaded);
    app::Autoplay player(s.h.engine());
    std::map<std::string, bool> reported;
    for (long f = 0; f < 200 * 60 && !player.finished() && !player.stuck(); ++f) {
        player.beforeStep();
        // As the targets are in the frame whose input presses one of them.
        std::map<std::string, std::string> targets = offeredTargets(s.h.engine());
        std::size_t mark = s.h.mark();
        s.h.step();
        for (const auto& ev : s.h.find("press", {}, mark)) {
            const std::string name = ev.fields["name"].get<std::string>();
            auto it = targets.find(name);
            if (it == targets.end() || it->second.empty() || reported[name]) continue;
            reported[name] = true;
            ADD_FAILURE() << "at " << s.since() << " s: \"" << name << "\": " << it->second;
        }
        if (s.h.scene().index() != index) break;
    }
    EXPECT_FALSE(player.stuck()) << player.stuck().value_or("");
}

INSTANTIATE_TEST_SUITE_P(BuiltScenes, ChildTargets, testing::ValuesIn(stagetest::builtScenes()),
                         [](const testing::TestParamInfo<int>& i) { return "scene" + std::to_string(i.param); });

}  // namespace
