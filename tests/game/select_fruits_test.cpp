// Scene 1 played on its real scene file: the order and timing of the offers,
// where each fruit settles, the celebrations, the bubble and the next button.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "game/stages/select_fruits.h"
#include "tests/game/shell_fixture.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::kFrameSlack;
using stagetest::Stage;

struct Offer {
    std::string fruit, zone;
    double after;  // seconds from the previous drop (the first: from the scene's start)
    float x, y;    // where it settles, local to its parent
    bool celebrates;
};

const std::array<Offer, 12> kOffers{{
    {"apple1", "rect1", 2.0, -0.1671684f, -2.115681f, false},
    {"apple2", "rect1", 1.0, -0.72f, -1.889001f, false},
    {"apple3", "rect1", 1.0, 0.3507128f, -1.78f, false},
    {"apple4", "rect1", 1.0, -0.18f, -1.737881f, true},
    {"orange1", "rect2", 2.5, -0.09039415f, -2.125986f, false},
    {"orange2", "rect2", 1.0, 0.2937794f, -1.977167f, false},
    {"orange3", "rect2", 1.0, -0.5932285f, -1.934647f, false},
    {"orange4", "rect2", 1.0, -0.1821256f, -1.764568f, true},
    {"strawbery1", "rect3", 2.0, 0.164505f, -2.171206f, false},
    {"strawbery2", "rect3", 1.0, 0.4514122f, -1.983549f, false},
    {"strawbery3", "rect3", 1.0, -0.4183006f, -2.022982f, false},
    {"strawbery4", "rect3", 1.0, -0.09390402f, -1.866381f, true},
}};

constexpr float kBubbleY = 1.26f;

TEST(SelectFruits, OffersEachFruitInTurnOnlyWhenDueAndSettlesItInItsBasket) {
    Stage s(1);
    ASSERT_TRUE(s.loaded);
    double previous = s.start;
    for (const Offer& o : kOffers) {
        SCOPED_TRACE(o.fruit);
        // Nothing may be dragged while the stage is not offering.
        while (s.at(o.fruit).getComponent<game::DragController>() == nullptr) {
            ASSERT_TRUE(s.draggable().empty()) << s.draggable().front() << " at " << s.since();
            ASSERT_LT(s.h.engine().time() - previous, o.after + 1) << "never offered";
            s.h.step();
        }
        EXPECT_EQ(s.draggable(), std::vector<std::string>{o.fruit}) << "one fruit at a time";
        EXPECT_NEAR(s.h.engine().time() - previous, o.after, kFrameSlack);
        EXPECT_NEAR(s.at("msgDialouge").position().y, kBubbleY, 1e-4) << "the bubble stays";

        std::size_t mark = s.h.mark();
        ASSERT_TRUE(s.h.drag(o.fruit, o.zone, 0.3));
        auto dropped = s.timeOf("component", {{"object", o.fruit}, {"type", "Drag"}, {"action", "removed"}}, mark);
        ASSERT_TRUE(dropped);
        previous = *dropped;
        EXPECT_EQ(s.count("sound", {{"name", "drop"}}, mark), 0) << "a drop plays no drop sound";
        auto celebration = s.timeOf("particles", {{"name", "TaskParticles"}, {"action", "play"}}, mark);
        EXPECT_EQ(celebration.has_value(), o.celebrates);
        if (celebration) { EXPECT_NEAR(*celebration, *dropped, kFrameSlack) << "celebrates at once"; }

        s.h.stepUntil([&] { return s.h.engine().time() >= *dropped + 0.5 + kFrameSlack; }, 1);
        engine::Vec3 at = s.at(o.fruit).localPosition();
        EXPECT_NEAR(at.x, o.x, 1e-4);
        EXPECT_NEAR(at.y, o.y, 1e-4);
        EXPECT_EQ(s.at(o.fruit).sprite()->order(), 2);
    }
    EXPECT_NEAR(s.at("msgDialouge").position().y, kBubbleY, 1e-4);
}

// Plays the scene up to the drop of the last strawberry.
double playToLastDrop(Stage& s) {
    for (const Offer& o : kOffers) {
        if (!s.waitForOffer(o.fruit)) return -1;
        std::size_t mark = s.h.mark();
        if (!s.h.drag(o.fruit, o.zone, 0.3)) return -1;
        auto t = s.timeOf("component", {{"object", o.fruit}, {"type", "Drag"}, {"action", "removed"}}, mark);
        if (!t) return -1;
        if (o.fruit == "strawbery4") return *t;
    }
    return -1;
}

TEST(SelectFruits, NextButtonAppearsTwoSecondsAfterTheLastFruitAndLoadsTheWashing) {
    Stage s(1);
    ASSERT_TRUE(s.loaded);
    const double last = playToLastDrop(s);
    ASSERT_GT(last, 0);
    s.h.stepUntil([&] { return s.h.engine().time() >= last + 1.9; }, 3);
    EXPECT_FALSE(s.enabled("nextButton"));
    EXPECT_EQ(s.at("nextButton").sprite()->colour().a, 0);
    s.h.tap("nextButton");
    s.h.step();
    EXPECT_EQ(s.h.scene().index(), 1) << "the hidden next button does nothing";

    s.h.stepUntil([&] { return s.enabled("nextButton"); }, 1);
    auto shown = s.timeOf("button", {{"name", "nextButton"}, {"enabled", true}});
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown - last, 2.0, kFrameSlack);
    EXPECT_EQ(s.at("nextButton").sprite()->colour(), engine::kShown);
    EXPECT_EQ(s.count("particles", {{"name", "TaskParticles"}, {"action", "play"}}), 3);
    s.h.tap("nextButton");
    s.h.step();
    EXPECT_EQ(s.h.scene().index(), 2);
}

// Every tween and sound of a whole play as the script gives it: the bubble
// slides in elastically and stays, each fruit settles in 0.5 s, linear, and
// pulses while it is on offer.
TEST(SelectFruits, TweensAndSoundsOfAWholePlay) {
    Stage s(1);
    ASSERT_TRUE(stagetest::playThrough(s));
    std::vector<stagetest::TweenRow> rows{
        {.object = "msgDialouge", .property = "position", .target = {{"y", kBubbleY}}, .time = 1, .ease = "easeOutElastic"},
    };
    for (const Offer& o : kOffers) {
        rows.push_back({.object = o.fruit, .property = "localPosition", .target = {{"x", o.x}, {"y", o.y}}, .time = 0.5});
        rows.push_back(stagetest::pulseOf(o.fruit));
    }
    stagetest::expectTweens(s.h, rows);
    EXPECT_EQ(s.h.find("tween", {{"object", "msgDialouge"}, {"action", "start"}}).size(), 1u) << "the bubble is never removed";
    stagetest::expectSounds(s.h, {"arrivalSound", "selectFruits", "pick", "finalSound"});
}

TEST(SelectFruits, AnAppleLetGoOnTheOrangeBasketGoesBackAndStaysOnOffer) {
    Stage s(1);
    ASSERT_TRUE(s.waitForOffer("apple1", 3));
    engine::Vec3 start = s.at("apple1").position();
    std::size_t mark = s.h.mark();
    // Over the table, then down onto the orange basket, keeping clear of the apple basket.
    s.h.press(start.xy());
    s.h.step();
    for (engine::Vec2 p : {engine::Vec2{-3, 0.5f}, engine::Vec2{0, 0.5f}, s.at("rect2").sprite()->bounds().centre()}) {
        s.h.move(p);
        s.h.step(3);
        EXPECT_NE(s.at("apple1").getComponent<game::DragController>(), nullptr) << "stays in the finger";
    }
    s.h.release();
    s.h.step();
    EXPECT_EQ(s.at("apple1").position(), (engine::Vec3{start.x, start.y, 0}));
    EXPECT_NE(s.at("apple1").getComponent<game::DragController>(), nullptr);
    EXPECT_EQ(s.count("sound", {{"name", "drop"}}, mark), 1);
    EXPECT_EQ(s.at("indication1").sprite()->colour().a, 0);
    EXPECT_EQ(s.at("apple1").sprite()->order(), 2);
    EXPECT_GT(s.h.engine().tweens().countRunning(s.at("apple1")), 0) << "pulsing again";
    // A second try into its own basket is taken.
    ASSERT_TRUE(s.h.drag("apple1", "rect1", 0.3));
    EXPECT_EQ(s.at("apple1").getComponent<game::DragController>(), nullptr);
}

}  // namespace

namespace {

std::ptrdiff_t firstIndex(const std::vector<engine::Event>& events, std::string_view type, std::string_view name = {}) {
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].type == type && (name.empty() || events[i].fields.value("name", "") == name))
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// The start of progression is the stage's very first step: before the family
// hides the next button, and even where the scene data lacks that button.
TEST(SelectFruits, ReportsTheStartOfProgressionFirst) {
    shelltest::Launch run;
    ASSERT_TRUE(run.h.loadScene(1));
    run.h.step();
    const auto& events = run.h.events();
    const auto report = firstIndex(events, "analytics");
    ASSERT_GE(report, 0);
    EXPECT_EQ(events[report].fields.value("status", ""), "start");
    const auto next = firstIndex(events, "button", "nextButton");
    ASSERT_GE(next, 0);
    EXPECT_LT(report, next);
}

TEST(SelectFruits, ReportsTheStartOfProgressionWithoutANextButton) {
    shelltest::Launch run;
    engine::Scene& scene = run.h.engine().startEmptyScene(1, "SelectFruits");
    scene.create("SelectFruits").addComponent<game::SelectFruits>();
    run.h.step();
    EXPECT_EQ(run.count("analytics", {{"status", "start"}}), 1) << "reported although \"nextButton\" is missing";
    EXPECT_FALSE(run.h.errors().empty()) << "the missing button is still a fault of the scene data";
}

}  // namespace
