// The idle hint on the real scenes: after 6 s without a press, with the stage
// waiting, a hand shows what to do (a drag from the object to its zone, or a
// tap on the button), again every few seconds; the first press sends it away.
// It is only drawn and changes nothing the stage does.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay/autoplay.h"
#include "engine/input/button.h"
#include "game/interaction/drag.h"
#include "game/interaction/idle_hint.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::Stage;

constexpr int kMenu = 11;

bool near(engine::Vec2 a, engine::Vec2 b, float d = 0.05f) { return std::abs(a.x - b.x) < d && std::abs(a.y - b.y) < d; }

TEST(IdleHint, ShowsTheDragAfterSixIdleSecondsAndGoesAtTheFirstPress) {
    Stage s(1);
    ASSERT_TRUE(s.waitForOffer("apple1", 5));
    engine::Engine& e = s.h.engine();
    const double offered = e.time();
    std::size_t mark = s.h.mark();
    ASSERT_TRUE(s.h.stepUntil([&] { return s.h.saw("idleHint", {}, mark); }, 8));
    EXPECT_NEAR(e.time() - offered, game::IdleHint::kAfter, 2.0 / 60);
    auto hints = s.h.find("idleHint", {}, mark);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].fields["object"], "apple1");
    EXPECT_EQ(hints[0].fields["target"], "rect1");

    // The hand comes in on the apple and carries its finger to the basket's zone.
    engine::Vec2 apple = s.at("apple1").collider()->worldBounds().centre();
    engine::Vec2 zone = s.at("rect1").sprite()->bounds().centre();
    s.h.stepSeconds(0.4);
    ASSERT_TRUE(e.guide().hand());
    EXPECT_TRUE(near(e.guide().hand()->at, apple));
    EXPECT_GT(e.guide().hand()->pressed, 0);
    s.h.stepSeconds(1.4);
    ASSERT_TRUE(e.guide().hand());
    EXPECT_TRUE(near(e.guide().hand()->at, zone));
    // And again, every few seconds.
    ASSERT_TRUE(s.h.stepUntil([&] { return s.h.find("idleHint", {}, mark).size() == 2; }, 4));
    EXPECT_NEAR(s.h.find("idleHint", {}, mark)[1].t - hints[0].t, game::IdleHint::kDragCycle, 1.0 / 60);

    // A press anywhere, on nothing at all, sends it away at once and the count starts again.
    s.h.stepSeconds(0.3);
    ASSERT_TRUE(e.guide().hand());
    s.h.press({0, 2});
    s.h.step();
    EXPECT_FALSE(e.guide().hand());
    s.h.release();
    std::size_t afterPress = s.h.mark();
    s.h.stepSeconds(game::IdleHint::kAfter - 0.1);
    EXPECT_FALSE(s.h.saw("idleHint", {}, afterPress));
    s.h.stepSeconds(0.2);
    EXPECT_TRUE(s.h.saw("idleHint", {{"object", "apple1"}}, afterPress));

    // It takes no press: the apple is dragged home under the hand.
    s.h.stepSeconds(0.5);
    ASSERT_TRUE(e.guide().hand());
    EXPECT_TRUE(s.h.drag("apple1", "rect1"));
    EXPECT_FALSE(e.guide().hand());
    EXPECT_TRUE(s.h.saw("component", {{"object", "apple1"}, {"type", "Drag"}, {"action", "removed"}}, afterPress));
}

TEST(IdleHint, TapsTheMenusPlayButtonAndNoOtherOfItsButtons) {
    Stage s(kMenu);
    std::size_t mark = s.h.mark();
    ASSERT_TRUE(s.h.stepUntil([&] { return s.h.saw("idleHint", {}, mark); }, 12));
    for (const auto& ev : s.h.find("idleHint", {}, mark)) {
        EXPECT_EQ(ev.fields["object"], "playButton");
        EXPECT_TRUE(ev.fields["target"].is_null());
    }
    engine::Engine& e = s.h.engine();
    s.h.stepSeconds(0.35);
    ASSERT_TRUE(e.guide().hand());
    EXPECT_TRUE(near(e.guide().hand()->at, s.at("playButton").collider()->worldBounds().centre()));
    // Once play is pressed only the rate and privacy buttons are enabled: no hint points at them.
    ASSERT_TRUE(s.h.tap("playButton"));
    mark = s.h.mark();
    s.h.stepSeconds(8.5);
    EXPECT_FALSE(s.h.saw("idleHint", {}, mark));
}

// What the stage offers now: the objects on offer for dragging and the enabled buttons.
std::vector<std::string> offers(engine::Scene& scene) {
    std::vector<std::string> out;
    scene.visitObjects([&](engine::Object& o) {
        if (o.getComponent<game::DragController>() || (o.button() && o.button()->enabled())) out.push_back(o.name());
    });
    return out;
}

// A slow player: it looks at the game only once 7 s have passed since its
// finger last lifted and since the offers last changed, so every wait of the
// stage outlasts the hint's 6 s.
struct SlowPlay {
    struct Press {
        std::string object;
        std::optional<nlohmann::ordered_json> hint;  // the last hint since the previous lift
        bool dialog = false;                        // not the stage's own: a dialog's button, the menu's others
        bool drag = false;                          // the object was on offer for dragging
        std::optional<std::string> zone{};          // its drop zone
    };
    std::vector<engine::Event> events;  // everything but the hints
    std::vector<Press> presses;
    std::vector<double> hintWaits;  // seconds from a lift (or the start) to the first hint after it
    bool stuck = false;
};

SlowPlay playSlowly(int index, bool withHint) {
    Stage s(index);
    engine::Engine& e = s.h.engine();
    if (!withHint) s.h.scene().destroy(s.at("idleHint"));
    app::Autoplay player(e);
    SlowPlay out;
    double lifted = e.time();
    std::optional<nlohmann::ordered_json> hint;
    bool hintedSinceLift = false;
    std::vector<std::string> offered = offers(s.h.scene());
    double changed = e.time();
    for (long f = 0; f < 600 * 60 && s.h.scene().index() == index; ++f) {
        if (std::vector<std::string> now = offers(s.h.scene()); now != offered) {
            offered = std::move(now);
            changed = e.time();
        }
        if (e.input().pointerDown() || e.time() - std::max(lifted, changed) >= 7) player.beforeStep();
        std::size_t mark = s.h.mark();
        s.h.step();
        if (player.stuck()) {
            out.stuck = true;
            break;
        }
        for (std::size_t i = mark; i < s.h.events().size(); ++i) {
            const engine::Event& ev = s.h.events()[i];
            if (ev.type == "idleHint") {
                if (!hintedSinceLift) out.hintWaits.push_back(ev.t - lifted);
                hintedSinceLift = true;
                hint = ev.fields;
                continue;
            }
            if (ev.type == "press") {
                SlowPlay::Press p{ev.fields["name"].get<std::string>(), hint};
                if (engine::Object* o = s.h.tryObject(p.object)) {
                    p.drag = o->getComponent<game::DragController>() != nullptr;
                    if (p.drag) p.zone = game::DragController::zoneFor(*o);
                    if (o->button() && !p.drag)
                        p.dialog = (!o->button()->def().target.empty() &&
                                    o->button()->def().target != s.h.scene().scriptName()) ||
                                   (index == kMenu && p.object != "playButton");
                }
                out.presses.push_back(p);
            }
            if (ev.type == "release") {
                lifted = ev.t;
                hint.reset();
                hintedSinceLift = false;
            }
            if (ev.type == "destroy" && ev.fields["name"] == "idleHint") continue;
            out.events.push_back(ev);
        }
    }
    return out;
}

class EveryWait : public testing::TestWithParam<int> {};

// Every press of the slow player, in every stage and the menu, was shown by a
// hint first: a drag by the hand dragging that very object to its zone, a tap
// by a tap (the jam line offers six handles at once: any of them). And the
// hint changes nothing: without it the stage plays the same, event for event.
TEST_P(EveryWait, IsShownByTheHandAndTheHandChangesNothing) {
    const int index = GetParam();
    SlowPlay hinted = playSlowly(index, true);
    ASSERT_FALSE(hinted.stuck);
    ASSERT_FALSE(hinted.presses.empty());
    for (const SlowPlay::Press& p : hinted.presses) {
        SCOPED_TRACE("press on " + p.object);
        if (p.dialog) {
            if (p.hint) { EXPECT_NE((*p.hint)["object"], p.object) << "only the stage's own are hinted"; }
            continue;
        }
        ASSERT_TRUE(p.hint) << "no hint before the press";
        if (p.drag) {
            EXPECT_EQ((*p.hint)["object"], p.object);
            ASSERT_TRUE(p.zone);
            EXPECT_EQ((*p.hint)["target"], *p.zone);
        } else {
            EXPECT_TRUE((*p.hint)["target"].is_null()) << p.hint->dump();
        }
    }
    for (double wait : hinted.hintWaits) EXPECT_GE(wait, game::IdleHint::kAfter - 1e-6);

    SlowPlay plain = playSlowly(index, false);
    ASSERT_EQ(plain.events.size(), hinted.events.size());
    for (std::size_t i = 0; i < plain.events.size(); ++i) {
        ASSERT_EQ(plain.events[i].toJsonLine(), hinted.events[i].toJsonLine()) << "event " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(StagesAndMenu, EveryWait, testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, kMenu),
                         [](const testing::TestParamInfo<int>& i) { return "scene" + std::to_string(i.param); });

}  // namespace
