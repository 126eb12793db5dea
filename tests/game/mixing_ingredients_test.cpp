// Scene 5 played on its real scene file: one thing offered at a time and on
// time, the baskets tipped and their pieces at rest in the mixer, the two
// blendings round by round, the pours, the drain and the next button.
#include "game/stages/mixing_ingredients.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/script/scheduler.h"
#include "game/interaction/fruit_kinds.h"
#include "tests/game/resting_bodies.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::kFrameSlack;
using stagetest::Stage;

enum class Act { Drag, Tap };

// What the player is offered, in order, and how long after the previous
// action (a drop or a tap; the first: the start) it is offered.
struct Phase {
    Act act;
    std::string object;
    double after;
};

const std::array<Phase, 10> kPhases{{
    {Act::Drag, "basketApple", 3.5},
    {Act::Drag, "basketOrange", 8.4},
    {Act::Drag, "basketStrawbery", 8.4},
    {Act::Tap, "machineButton", 9.9},
    {Act::Drag, "sugarPot", 12.3},
    {Act::Drag, "glassWater", 12.0},
    {Act::Drag, "glassLemon", 11.0},
    {Act::Tap, "machineButton", 12.5},
    {Act::Tap, "wheelButton", 8.8},
    {Act::Tap, "nextButton", 6.0},
}};

const std::vector<std::string> kButtons{"machineButton", "wheelButton", "nextButton", "mixer"};

// The mixer's body (world), from its bottom to its rim, where the pieces lie out of sight.
constexpr engine::Rect kMixerInside{{-1.25f, -2.75f}, {3.25f, 0.15f}};

game::MixingIngredients& script(Stage& s) { return s.component<game::MixingIngredients>("MixingIngredients"); }

float alpha(Stage& s, std::string_view name) {
    return s.at(name).sprite()->colour().a;
}

// The scene played through by a patient player, with what happened when.
class MixingRun : public testing::Test {
protected:
    Stage s{5};
    std::vector<double> acted;  // the time of each phase's drop or tap; the last: the next button shown
    std::size_t phase = 0;      // the next phase to play
    std::map<std::string, double> firstSeen;
    std::vector<std::pair<std::string, std::function<bool()>>> watches;
    std::function<void(std::size_t)> beforeAct;  // called as each phase is offered
    double pace = 0;                             // how long the player looks before acting

    void watch(std::string name, std::function<bool()> condition) {
        watches.emplace_back(std::move(name), std::move(condition));
    }

    void step() {
        s.h.step();
        for (auto& [name, condition] : watches)
            if (!firstSeen.contains(name) && condition()) firstSeen[name] = s.h.engine().time();
    }

    bool offered(const Phase& p) {
        if (p.act == Act::Drag) return s.at(p.object).getComponent<game::DragController>() != nullptr;
        return s.enabled(p.object);
    }

    std::vector<std::string> allOffers() {
        std::vector<std::string> out = s.draggable();
        for (const auto& b : kButtons)
            if (s.enabled(b)) out.push_back(b);
        return out;
    }

    // Plays on up to (not including) phase `until`, checking that each is the
    // only thing offered, and when; the next button is left untapped.
    void play(std::size_t until = kPhases.size()) {
        for (; phase < until; ++phase) {
            const std::size_t i = phase;
            const Phase& p = kPhases[i];
            const double previous = acted.empty() ? s.start : acted.back();
            SCOPED_TRACE(p.object + " (phase " + std::to_string(i + 1) + ")");
            while (!offered(p)) {
                ASSERT_EQ(allOffers(), std::vector<std::string>{}) << "at " << s.since();
                ASSERT_LT(s.h.engine().time() - previous, p.after + 1) << "never offered";
                step();
            }
            EXPECT_NEAR(s.h.engine().time() - previous, p.after, kFrameSlack);
            EXPECT_EQ(allOffers(), std::vector<std::string>{p.object});
            if (beforeAct) beforeAct(i);
            if (p.object == "nextButton") {
                acted.push_back(s.h.engine().time());
                continue;
            }
            s.h.stepSeconds(pace);
            if (p.act == Act::Tap) {
                ASSERT_TRUE(s.h.tap(p.object));
                acted.push_back(s.h.engine().time());
            } else {
                const std::size_t mark = s.h.mark();
                ASSERT_TRUE(s.h.drag(p.object, "rect1"));
                auto dropped =
                    s.timeOf("component", {{"object", p.object}, {"type", "Drag"}, {"action", "removed"}}, mark);
                ASSERT_TRUE(dropped) << "not dropped onto the mixer";
                acted.push_back(*dropped);
            }
        }
    }

    int rounds(std::size_t tap) {
        const double from = acted[tap], to = tap + 1 < acted.size() ? acted[tap + 1] : s.h.engine().time();
        int n = 0;
        for (const auto& e : s.h.find("sound", {{"name", "blenderSound"}, {"action", "play"}}))
            if (e.t > from && e.t < to) ++n;
        return n;
    }

    // At rest between the mixer's walls, and wholly under its rim: inside it, out of sight.
    void expectPiecesAtRestInTheMixer(const game::FruitKind& kind) {
        std::vector<std::string> pieces;
        for (int k = 1; k <= 12; ++k) pieces.push_back(kind.piece(k));
        EXPECT_TRUE(resting::allAtRestOnScreen(s.h.engine()));
        EXPECT_TRUE(resting::inside(s.h.engine(), pieces, kMixerInside, "the mixer"));
        for (const auto& piece : pieces)
            EXPECT_LT(s.at(piece).sprite()->bounds().max.y, kMixerInside.max.y) << piece << " shows above the rim";
    }
};

TEST_F(MixingRun, OneThingOfferedAtATimeInOrderAndOnTime) {
    ASSERT_TRUE(s.loaded);
    play();
    EXPECT_EQ(script(s).count, 2);
    EXPECT_TRUE(s.h.errors().empty()) << s.h.errors().front();
}

TEST_F(MixingRun, TheNextButtonLoadsSceneSix) {
    play();
    const std::size_t mark = s.h.mark();
    ASSERT_TRUE(s.h.tap("nextButton"));
    s.h.step();
    const bool loaded = s.h.scene().index() == 6;
    const bool notBuilt = !s.h.errors(mark).empty() && s.h.errors(mark).front().find("6") != std::string::npos &&
                          s.h.errors(mark).front().find("is not built") != std::string::npos;
    EXPECT_TRUE(loaded || notBuilt) << (s.h.errors(mark).empty() ? "nothing loaded" : s.h.errors(mark).front());
}

TEST_F(MixingRun, CelebratesEightTimesThenOnceMoreWithTheNextButton) {
    play();
    auto plays = s.h.find("particles", {{"name", "TaskParticles"}, {"action", "play"}});
    ASSERT_EQ(plays.size(), 9u) << "three baskets, three pours, two blendings, and the end";
    EXPECT_EQ(s.count("sound", {{"name", "finalSound"}, {"action", "play"}}), 9);
    // Each celebration after the action that led to it: the drops, the taps.
    const std::array<std::pair<std::size_t, double>, 9> kAfter{
        {{0, 6.4}, {1, 6.4}, {2, 5.9}, {3, 6.8}, {4, 6.0}, {5, 5.0}, {6, 5.0}, {7, 6.8}, {8, 4.0}}};
    for (std::size_t i = 0; i < kAfter.size(); ++i)
        EXPECT_NEAR(plays[i].t - acted[kAfter[i].first], kAfter[i].second, kFrameSlack) << "celebration " << i + 1;
    const double nextShown = acted.back();
    EXPECT_NEAR(nextShown - plays.back().t, 2.0, kFrameSlack);
    EXPECT_NEAR(nextShown - acted[8], 6.0, kFrameSlack) << "6 s after the wheel's tap";
    EXPECT_EQ(s.count("button", {{"name", "nextButton"}, {"enabled", true}}), 1);
}

// The moves with no sound of their own in the timetable get one: each basket
// turning over, each run of the head, the jam draining away.
TEST_F(MixingRun, TheTipTheHeadAndTheDrainSound) {
    play();
    struct Heard {
        std::string sound;
        std::vector<std::pair<std::size_t, double>> after;  // phase acted on, seconds after it
    };
    const std::array<Heard, 3> kHeard{{
        {"tipSound", {{0, 1.0}, {1, 1.0}, {2, 1.0}}},
        {"headSound", {{2, 7.9}, {3, 6.8}, {6, 7.0}, {7, 6.8}}},
        {"drainSound", {{8, 1.0}}},
    }};
    for (const Heard& h : kHeard) {
        auto plays = s.h.find("sound", {{"name", h.sound}, {"action", "play"}});
        ASSERT_EQ(plays.size(), h.after.size()) << h.sound;
        for (std::size_t i = 0; i < plays.size(); ++i)
            EXPECT_NEAR(plays[i].t - acted[h.after[i].first], h.after[i].second, kFrameSlack)
                << h.sound << " " << i + 1;
    }
}

TEST_F(MixingRun, TheMachineButtonIsEnabledTwiceAndStartsOneBlendingEach) {
    play();
    EXPECT_EQ(s.count("button", {{"name", "machineButton"}, {"enabled", true}}), 2);
    EXPECT_EQ(script(s).count, 2);
    EXPECT_FALSE(s.enabled("machineButton"));
    EXPECT_FALSE(s.enabled("mixer")) << "the mixer's own button is never enabled";
    script(s).machineButton();
    EXPECT_EQ(script(s).count, 3);
    EXPECT_EQ(s.h.engine().scheduler().running(script(s), "mixerAction"), 0) << "a third press starts no blending";
    EXPECT_EQ(s.h.engine().scheduler().running(script(s), "mixerAction2"), 0);
}

TEST_F(MixingRun, EachBlendingRuns31RoundsAndLeavesItsLayersSettled) {
    int mostFlips = 0;
    watch("flipsSeen", [&] {
        mostFlips = std::max({mostFlips, s.h.engine().scheduler().running(script(s), "loop1"),
                              s.h.engine().scheduler().running(script(s), "loop2")});
        return false;
    });
    std::map<std::size_t, std::map<std::string, float>> alphasAt;
    beforeAct = [&](std::size_t phase) {
        for (const char* layer : {"fillLayer", "afterMixLayer", "blendedLayer", "appleLayer", "orangeLayer", "sugar"})
            alphasAt[phase][layer] = alpha(s, layer);
    };
    play();
    EXPECT_EQ(rounds(3), 31);
    EXPECT_EQ(rounds(7), 31);
    EXPECT_GE(mostFlips, 30) << "every round begins one more flip sequence";
    EXPECT_EQ(s.h.engine().scheduler().running(script(s), "loop1"), 0);
    EXPECT_EQ(s.h.engine().scheduler().running(script(s), "loop2"), 0);
    // Before the first tap: the fruit layers gave way to the raw fill.
    EXPECT_EQ(alphasAt[3]["appleLayer"], 0);
    EXPECT_EQ(alphasAt[3]["orangeLayer"], 0);
    EXPECT_EQ(alphasAt[3]["fillLayer"], 1);
    // After the first blending (the sugar is offered): mixed fruit, no raw fill.
    EXPECT_EQ(alphasAt[4]["afterMixLayer"], 1);
    EXPECT_EQ(alphasAt[4]["fillLayer"], 0);
    // After the second (the wheel is offered): jam; the sugar keeps its last round's alpha.
    EXPECT_EQ(alphasAt[8]["blendedLayer"], 1);
    EXPECT_EQ(alphasAt[8]["afterMixLayer"], 0);
    float sugar = 0.93f;  // the scene file's: thirty-one rounds take it to nothing
    for (int i = 0; i < 31; ++i) sugar = sugar - 0.03f;
    EXPECT_EQ(alphasAt[8]["sugar"], sugar);
    EXPECT_LT(alphasAt[8]["sugar"], 0.5f / 255) << "no sugar left to see";
    for (const char* layer : {"appleLayer", "orangeLayer"}) {
        EXPECT_FLOAT_EQ(s.at(layer).localScale().x, 1) << layer;
        EXPECT_FLOAT_EQ(s.at(layer).localScale().y, 1) << layer;
    }
    EXPECT_FLOAT_EQ(s.at("blendedLayer").localScale().x, 0) << "drained";
    EXPECT_FLOAT_EQ(s.at("blendedLayer").localScale().y, 0);
}

TEST_F(MixingRun, TheMixerTremblesNoHarderThanOneShakeAndStandsStillAfterwards) {
    float widest = 0, tallest = 0;
    watch("shake", [&] {
        engine::Vec3 scale = s.at("mixer").localScale();
        widest = std::max(widest, std::abs(scale.x - 1));
        tallest = std::max(tallest, std::abs(scale.y - 1));
        return false;
    });
    play(5);
    EXPECT_GT(tallest, 0.05f) << "it shakes";
    EXPECT_LE(widest, 0.1f + 1e-4f);
    EXPECT_LE(tallest, 0.15f + 1e-4f);
    EXPECT_EQ(s.at("mixer").localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(s.h.engine().tweens().count(s.at("mixer")), 0);
    play();
    EXPECT_EQ(s.at("mixer").localScale(), (engine::Vec3{1, 1, 1}));
}

TEST_F(MixingRun, PotAndGlassesAppear08SecondsAfterTheFirstBlendingsLastRound) {
    watch("vessels", [&] { return s.at("sugarPot").localScale().x == 1; });
    watch("bubble2", [&] { return s.h.engine().tweens().count(s.at("msgDialouge2")) > 0; });
    play(5);
    for (const char* vessel : {"sugarPot", "glassWater", "glassLemon"})
        EXPECT_EQ(s.at(vessel).localScale(), (engine::Vec3{1, 1, 0})) << vessel;
    double lastRound = 0;
    for (const auto& e : s.h.find("sound", {{"name", "blenderSound"}, {"action", "play"}})) lastRound = e.t;
    // The last round ends 0.2 s after its hum starts; the vessels come 0.3 s + 0.5 s later.
    EXPECT_NEAR(firstSeen["vessels"] - (lastRound + 0.2), 0.8, kFrameSlack);
    EXPECT_NEAR(firstSeen["bubble2"] - firstSeen["vessels"], 1.5, 2 * kFrameSlack);
}

TEST_F(MixingRun, PiecesComeToRestInsideTheMixer) {
    beforeAct = [&](std::size_t phase) {
        // Each basket's pour is over once the next thing is offered.
        if (phase >= 1 && phase <= 3) {
            SCOPED_TRACE(std::string(game::kFruitKinds[phase - 1].kind));
            expectPiecesAtRestInTheMixer(game::kFruitKinds[phase - 1]);
        }
    };
    play();
    for (const game::FruitKind& kind : game::kFruitKinds) expectPiecesAtRestInTheMixer(kind);
}

// The pile the pieces make depends on the moments the baskets are dropped;
// at any pace of play it stays at rest inside the mixer.
class MixingAtPace : public MixingRun, public testing::WithParamInterface<double> {};

TEST_P(MixingAtPace, PiecesComeToRestInsideTheMixer) {
    pace = GetParam();
    play(4);
    for (const game::FruitKind& kind : game::kFruitKinds) expectPiecesAtRestInTheMixer(kind);
}

INSTANTIATE_TEST_SUITE_P(Paces, MixingAtPace, testing::Values(0.1, 0.45, 0.9, 1.6, 2.75), [](const auto& info) {
    return "pace" + std::to_string(std::lround(info.param * 100)) + "cs";
});

TEST_F(MixingRun, PiecesSlideOnTheirTimetableAndDropWithTheirBodies) {
    // Piece K's falling body, measured from its basket's drop (the timetable's t).
    const std::array<double, 12> kBodyAt{1.3, 1.5, 1.8, 2.2, 2.6, 3.0, 3.5, 3.9, 4.3, 4.7, 5.1, 5.4};
    play(4);
    for (std::size_t b = 0; b < game::kFruitKinds.size(); ++b) {
        const game::FruitKind& kind = game::kFruitKinds[b];
        for (int k = 1; k <= 12; ++k) {
            auto body = s.timeOf("body", {{"name", kind.piece(k)}});
            ASSERT_TRUE(body) << kind.piece(k);
            EXPECT_NEAR(*body - acted[b], kBodyAt[k - 1], kFrameSlack) << kind.piece(k);
        }
        auto parented = s.timeOf("parent", {{"name", kind.pieces()}, {"parent", "MixingIngredients"}});
        ASSERT_TRUE(parented);
        EXPECT_NEAR(*parented - acted[b], 1.2, kFrameSlack) << kind.pieces();
    }
    EXPECT_FLOAT_EQ(s.at("basketStrawbery").localEuler().z, 180) << "tipped upside down";
}

TEST_F(MixingRun, PotAndGlassesLeaveTiltedAndOutOfSight) {
    play(8);
    const std::map<std::string, float> kTilt{{"sugarPot", -52.8844f}, {"glassWater", -72}, {"glassLemon", -72}};
    for (const auto& [vessel, tilt] : kTilt) {
        SCOPED_TRACE(vessel);
        EXPECT_FLOAT_EQ(s.at(vessel).localEuler().z, tilt);
        EXPECT_FLOAT_EQ(s.at(vessel).position().x, 5.495955f);
        EXPECT_EQ(s.at(vessel).sprite()->order(), 4);
        EXPECT_EQ(s.at(vessel).sprite()->colour().a, 0) << "its edge would show inside the view";
    }
}

// Let go anywhere but over the mixer, a basket or the pot goes back to where
// it was taken, and nothing else happens.
// Every tween and sound of a whole play as the script gives it.
TEST(MixingIngredients, TweensAndSoundsOfAWholePlay) {
    Stage s(5);
    ASSERT_TRUE(stagetest::playThrough(s));
    using Row = stagetest::TweenRow;
    std::vector<Row> rows{
        {.object = "appleLayer", .property = "scale", .target = {{"x", 1}, {"y", 1}}, .time = 5},
        {.object = "orangeLayer", .property = "scale", .target = {{"x", 1}, {"y", 1}}, .time = 5},
        {.object = "mixingMachine", .property = "position", .target = {{"y", 1.28f}}, .time = 2},
        {.object = "mixingMachine", .property = "position", .target = {{"y", 7.34f}}, .time = 2},
        {.object = "mixer", .property = "shake", .target = {{"x", 0.1f}, {"y", 0.15f}, {"z", 0}}, .time = 0.25,
         .loop = "loop"},
        {.object = "sugarPot", .property = "position", .target = {{"x", 0.91f}, {"y", 0.77f}}, .time = 1},
        {.object = "glassWater", .property = "position", .target = {{"x", -0.31f}, {"y", 0.7f}}, .time = 1},
        {.object = "glassLemon", .property = "position", .target = {{"x", -0.31f}, {"y", 0.7f}}, .time = 1},
        {.object = "sugarLayer", .property = "scale", .target = {{"x", 0}, {"y", 0}}, .time = 5},
        {.object = "sugar", .property = "scale", .target = {{"x", 1}, {"y", 1}}, .time = 5},
        {.object = "waterLayer", .property = "scale", .target = {{"x", 0}, {"y", 0}}, .time = 4},
        {.object = "lemonLayer", .property = "scale", .target = {{"x", 0}, {"y", 0}}, .time = 4},
        {.object = "wheelButton", .property = "localRotation", .target = {{"z", -1500}}, .speed = 20, .ease = "easeOutExpo"},
        {.object = "blendedLayer", .property = "scale", .target = {{"x", 0}, {"y", 0}}, .time = 3},
    };
    const std::array<float, 5> yIn{1.49f, 1.47f, 1.47f, 1.47f, 1.47f};
    for (std::size_t i = 0; i < yIn.size(); ++i) {
        const std::string bubble = "msgDialouge" + std::to_string(i + 1);
        rows.push_back({.object = bubble, .property = "position", .target = {{"y", yIn[i]}}, .time = 1, .ease = "easeOutElastic"});
        rows.push_back({.object = bubble, .property = "position", .target = {{"y", 3.77f}}, .time = 1, .ease = "easeInElastic"});
    }
    for (const char* vessel : {"sugarPot", "glassWater", "glassLemon"}) {
        rows.push_back({.object = vessel, .property = "position", .target = {{"x", 5.495955f}}, .time = 1});
        rows.push_back(stagetest::pulseOf(vessel));
    }
    for (const game::FruitKind& kind : game::kFruitKinds) {
        const std::string basket(kind.basket);
        rows.push_back({.object = basket, .property = "localPosition", .target = {{"x", 2.01f}, {"y", 1.210083f}}, .time = 1});
        rows.push_back({.object = basket, .property = "localPosition", .target = {{"x", 6.11f}}, .time = 1});
        rows.push_back(stagetest::pulseOf(basket));
        // Piece 1 slides in 0.1 s, the others in 0.2 s, all along the chute.
        for (int p = 1; p <= game::kPiecesPerKind; ++p)
            rows.push_back({.object = kind.piece(p), .property = "path", .target = "path1", .time = p == 1 ? 0.1 : 0.2});
    }
    stagetest::expectTweens(s.h, rows);
    std::vector<std::string> sounds{"blenderSound", "sugarSound", "waterSound", "pick", "finalSound"};
    for (int i = 1; i <= 5; ++i) sounds.push_back("dialougeSound" + std::to_string(i));
    stagetest::expectSounds(s.h, sounds);
}

TEST(MixingIngredients, ADropOutsideTheMixerReturns) {
    Stage s(5);
    ASSERT_TRUE(s.waitForOffer("basketApple", 4));
    s.h.step();
    const engine::Vec3 home = s.at("basketApple").position();
    const std::size_t mark = s.h.mark();
    ASSERT_TRUE(s.h.drag("basketApple", engine::Vec2{-2.5f, -2.0f}));
    s.h.step();
    EXPECT_EQ(s.at("basketApple").position(), home);
    EXPECT_TRUE(s.h.saw("sound", {{"name", "drop"}, {"action", "play"}}, mark));
    EXPECT_EQ(s.draggable(), std::vector<std::string>{"basketApple"}) << "still offered";
    EXPECT_EQ(s.h.engine().scheduler().running(script(s), "basketAppleAction"), 0);
    EXPECT_EQ(alpha(s, "indication1"), 0);
    s.h.stepSeconds(2);
    EXPECT_EQ(s.at("basketApple").position(), home);
}

// What the player presses (the buttons, the baskets, the pot and glasses once
// they show) lies under the top banner; what leaves goes wholly out of view.
TEST(MixingIngredients, NothingToPressUnderTheBannerAndNothingLeftInSight) {
    Stage s(5);
    for (const char* name : {"machineButton", "wheelButton", "nextButton", "basketApple", "basketOrange",
                             "basketStrawbery", "sugarPot", "glassWater", "glassLemon"}) {
        SCOPED_TRACE(name);
        engine::Object& o = s.at(name);
        o.setLocalScale({1, 1, 1});
        EXPECT_LE(o.collider()->worldBounds().max.y, 2.56f);
    }
    const engine::Rect view = s.h.engine().camera().view();
    engine::Object& basket = s.at("basketApple");
    basket.setLocalPosition({6.11f, 1.210083f, 0});
    basket.setLocalEuler({0, 0, 180});
    EXPECT_GE(basket.sprite()->bounds().min.x, view.max.x) << "a basket that has left";
    engine::Object& head = s.at("mixingMachine");
    head.setPosition({head.position().x, 7.34f, 0});
    EXPECT_GE(head.sprite()->bounds().min.y, view.max.y) << "the head raised";
}

TEST(MixingIngredients, BubblesParkOutOfSightAndSpeakUnderTheBanner) {
    Stage s(5);
    const std::array<std::pair<std::string, float>, 5> kIn{{{"msgDialouge1", 1.49f},
                                                            {"msgDialouge2", 1.47f},
                                                            {"msgDialouge3", 1.47f},
                                                            {"msgDialouge4", 1.47f},
                                                            {"msgDialouge5", 1.47f}}};
    for (const auto& [bubble, yIn] : kIn) {
        SCOPED_TRACE(bubble);
        engine::Object& o = s.at(bubble);
        o.setPosition({o.position().x, 3.77f, 0});
        EXPECT_GE(o.sprite()->bounds().min.y, 3.2f) << "parked wholly above the view";
        o.setPosition({o.position().x, yIn, 0});
        EXPECT_LE(o.sprite()->bounds().max.y, 2.56f) << "under the top banner";
    }
}

}  // namespace
