// Scene 4 played on its real scene file: the fruits offered in turn and
// placed on the machine, the handle's lock after each cut, the pieces falling
// into the basket below and leaving with it, the baskets changing, the
// celebrations, the next button and the video advert.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/interaction/fruit_kinds.h"
#include "game/shell/exhibit_ads.h"
#include "game/stages/cutting_fruits.h"
#include "tests/game/resting_bodies.h"
#include "tests/game/shell_fixture.h"
#include "tests/game/stage_fixture.h"

namespace {

using game::FruitKind;
using game::kFruitKinds;
using game::kFruitsPerKind;
using stagetest::kFrameSlack;
using stagetest::Stage;

constexpr double kFrame = 1.0 / 60;
constexpr int kPieces = 12;

// The four places, local to the basket the fruit come in.
const std::array<engine::Vec2, kFruitsPerKind> kPlaces{{{4.55f, 2.93f}, {3.83f, 2.93f}, {3.1f, 2.93f}, {2.42f, 2.93f}}};

// Per kind: when its first fruit is offered (from the start, else from the
// previous kind's fourth cut), and when the handle comes on after its fourth drop.
struct KindTimes {
    double firstOffer;
    double handleAfterFourth;
};
const std::array<KindTimes, 3> kTimes{{{4.0, 2.5}, {4.5, 3.0}, {4.5, 3.0}}};

game::CuttingFruits& script(Stage& s) { return s.component<game::CuttingFruits>("CuttingFruits"); }
double now(Stage& s) { return s.h.engine().time(); }
bool colliderOn(Stage& s, const std::string& name) { return s.at(name).collider()->enabled(); }

std::vector<std::string> piecesOf(const FruitKind& kind) {
    std::vector<std::string> out;
    for (int p = 1; p <= kPieces; ++p) out.push_back(kind.piece(p));
    return out;
}

// Which pieces have their collider on, for every kind.
std::vector<std::string> collidersOn(Stage& s) {
    std::vector<std::string> out;
    for (const FruitKind& kind : kFruitKinds)
        for (const auto& p : piecesOf(kind))
            if (colliderOn(s, p)) out.push_back(p);
    return out;
}

// Steps frame by frame until `seconds` after `from`, checking `each` on every frame.
void stepTo(Stage& s, double from, double seconds, const std::function<void(double)>& each = {}) {
    while (now(s) + kFrame - from < seconds + kFrameSlack) {
        s.h.step();
        if (each) each(now(s) - from);
    }
}

// Waits for the fruit's offer, checking nothing else is draggable meanwhile, and drops it into the machine.
double offerAndDrop(Stage& s, const std::string& fruit, double from, double after) {
    while (s.at(fruit).getComponent<game::DragController>() == nullptr) {
        EXPECT_TRUE(s.draggable().empty()) << s.draggable().front() << " offered at " << s.since();
        if (now(s) - from > after + 1) {
            ADD_FAILURE() << fruit << " never offered";
            return -1;
        }
        s.h.step();
    }
    EXPECT_NEAR(now(s) - from, after, kFrameSlack) << fruit << " offered";
    EXPECT_EQ(s.draggable(), std::vector<std::string>{fruit}) << "one fruit at a time";
    std::size_t mark = s.h.mark();
    EXPECT_TRUE(s.h.drag(fruit, "rect1", 0.3));
    auto dropped = s.timeOf("component", {{"object", fruit}, {"type", "Drag"}, {"action", "removed"}}, mark);
    if (!dropped) {
        ADD_FAILURE() << fruit << " not taken by the machine";
        return -1;
    }
    return *dropped;
}

// The machine's handle: enabled, rotation and hint.
struct Handle {
    bool enabled;
    float z;
};
Handle handle(Stage& s) { return {s.enabled("machineButton"), s.at("machineButton").localEuler().z}; }

class CuttingRun : public testing::Test {
protected:
    Stage s{4};
    std::vector<double> taps;
    double pace = 0;  // how long the player looks at the enabled handle before tapping it

    // Places a kind's four fruits; returns the drop of the fourth.
    double placeKind(std::size_t k, double from) {
        const FruitKind& kind = kFruitKinds[k];
        const engine::Object& basket = s.at(std::string(kind.basket));
        std::array<engine::Vec2, kFruitsPerKind> places{};
        double dropped = from;
        std::size_t mark = 0;
        for (int n = 1; n <= kFruitsPerKind; ++n) {
            SCOPED_TRACE(kind.fruit(n));
            mark = s.h.mark();
            dropped = offerAndDrop(s, kind.fruit(n), dropped, n == 1 ? kTimes[k].firstOffer : 1.0);
            if (dropped < 0) return -1;
            places[n - 1] = basket.localToWorld(kPlaces[n - 1]);
            stepTo(s, dropped, 0.5);
            engine::Vec3 at = s.at(kind.fruit(n)).position();
            EXPECT_NEAR(at.x, places[n - 1].x, 1e-4);
            EXPECT_NEAR(at.y, places[n - 1].y, 1e-4);
            EXPECT_EQ(s.at(kind.fruit(n)).sprite()->order(), 2);
        }
        // The fourth: celebration, the fruit handed to the machine, the basket under it, the handle.
        auto celebrated = s.timeOf("particles", {{"name", "TaskParticles"}, {"action", "play"}}, mark);
        if (!celebrated) {
            ADD_FAILURE() << "no celebration after the fourth " << kind.kind;
            return -1;
        }
        EXPECT_NEAR(*celebrated - dropped, 0.5, kFrameSlack);
        for (int n = 1; n <= kFruitsPerKind; ++n)
            EXPECT_EQ(s.at(kind.fruit(n)).parent()->name(), "CuttingFruits") << kind.fruit(n);
        stepTo(s, dropped, kTimes[k].handleAfterFourth - kFrame, [&](double) { EXPECT_FALSE(handle(s).enabled); });
        s.h.step();
        EXPECT_TRUE(handle(s).enabled) << "the handle comes on " << kTimes[k].handleAfterFourth << " s after the drop";
        EXPECT_EQ(s.at("indication2").sprite()->colour(), engine::kShown);
        EXPECT_NEAR(s.at(std::string(kind.basket)).localPosition().x, 2.33f, 1e-4);
        for (int n = 1; n <= kFruitsPerKind; ++n)
            EXPECT_NEAR(s.at(kind.fruit(n)).position().x, places[n - 1].x, 1e-4) << "stays on the machine";
        return dropped;
    }

    // One tap on the handle: the fruit it cuts, the swing, the three pieces, the lock.
    void cutOnce(std::size_t k, int n) {
        const FruitKind& kind = kFruitKinds[k];
        SCOPED_TRACE("cut of " + kind.fruit(n));
        s.h.stepSeconds(pace);
        std::size_t mark = s.h.mark();
        ASSERT_TRUE(s.h.tap("machineButton"));
        auto tapped = s.timeOf("tap", {{"name", "machineButton"}}, mark);
        ASSERT_TRUE(tapped);
        taps.push_back(*tapped);
        EXPECT_EQ(script(s).count, static_cast<int>(k) * kFruitsPerKind + n);
        EXPECT_EQ(s.h.tryObject(kind.fruit(n)), nullptr) << "the fruit is cut";
        EXPECT_TRUE(s.h.saw("sound", {{"name", "cuttingSound"}}, mark));
        EXPECT_EQ(s.at("indication2").sprite()->colour(), engine::kHidden);
        const bool lastOfKind = n == kFruitsPerKind;
        const double lock = lastOfKind ? 2.4 : 2.0;
        stepTo(s, *tapped, lock - kFrame, [&](double t) {
            EXPECT_FALSE(handle(s).enabled) << t;
            if (t < 0.5 - kFrameSlack) { EXPECT_FLOAT_EQ(handle(s).z, 180) << t; }
            if (t > 0.5 + kFrameSlack) { EXPECT_FLOAT_EQ(handle(s).z, 0) << t; }
        });
        for (int p = 3 * n - 2; p <= 3 * n; ++p) {
            auto body = s.timeOf("body", {{"name", kind.piece(p)}}, mark);
            ASSERT_TRUE(body) << kind.piece(p);
            EXPECT_NEAR(*body - *tapped, 1.0, kFrameSlack) << kind.piece(p);
        }
        EXPECT_EQ(s.count("body", {}, mark), 3) << "three pieces per cut";
        if (!lastOfKind) {
            s.h.step();
            EXPECT_TRUE(handle(s).enabled) << "locked for exactly 2 s";
            EXPECT_EQ(s.at("indication2").sprite()->colour(), engine::kShown);
        }
    }

    // After a kind's fourth cut: its pieces at rest in its basket, which leaves with them.
    void basketLeaves(std::size_t k) {
        const FruitKind& kind = kFruitKinds[k];
        const std::string basket(kind.basket);
        EXPECT_TRUE(resting::allAtRestOnScreen(s.h.engine()));
        EXPECT_TRUE(resting::inside(s.h.engine(), piecesOf(kind), basket));
        const double tapped = taps.back();
        const bool last = k + 1 == kFruitKinds.size();
        if (last) {
            stepTo(s, tapped, 6);
            EXPECT_NE(s.h.tryObject(basket), nullptr) << "the last basket is not destroyed";
            EXPECT_NEAR(s.at(basket).localPosition().x, 6.25f, 1e-4);
            EXPECT_EQ(s.at(kind.pieces()).parent()->name(), basket);
            EXPECT_TRUE(resting::inside(s.h.engine(), piecesOf(kind), basket));
            for (const auto& p : piecesOf(kind)) {
                const engine::Vec2 v = s.h.engine().physics().velocity(s.at(p));
                EXPECT_LT(std::hypot(v.x, v.y), resting::kRestSpeed) << p;
            }
            return;
        }
        const FruitKind& next = kFruitKinds[k + 1];
        // The next kind's pieces get their colliders in the frame the full basket is destroyed.
        std::size_t mark = s.h.mark();
        stepTo(s, tapped, 4.5 - kFrame, [&](double t) {
            EXPECT_NE(s.h.tryObject(basket), nullptr) << t;
            for (const auto& p : piecesOf(next)) EXPECT_FALSE(colliderOn(s, p)) << p << " at " << t;
            EXPECT_FALSE(handle(s).enabled) << t;
        });
        EXPECT_EQ(s.at(kind.pieces()).parent()->name(), basket);
        EXPECT_GT(s.at(basket).sprite()->bounds().min.x, s.h.engine().camera().view().max.x) << "gone off screen";
        s.h.step();
        EXPECT_EQ(s.h.tryObject(basket), nullptr);
        EXPECT_EQ(s.h.tryObject(kind.piece(1)), nullptr) << "the pieces go with their basket";
        EXPECT_TRUE(s.h.saw("destroy", {{"name", basket}}, mark));
        for (const auto& p : piecesOf(next)) EXPECT_TRUE(colliderOn(s, p)) << p;
        EXPECT_NEAR(s.at(std::string(next.basket)).localPosition().x, -1.11f, 1e-4);
    }
};

// The whole scene at several paces of the player's taps on the handle (0: the
// moment it comes on): the timetable holds, and every kind's pieces come to
// rest in their basket before it leaves.
class CuttingPace : public CuttingRun, public testing::WithParamInterface<double> {};

TEST_P(CuttingPace, PlaysTheTwelveFruitsOnTheirTimetable) {
    pace = GetParam();
    double from = s.start;
    for (std::size_t k = 0; k < kFruitKinds.size(); ++k) {
        SCOPED_TRACE(kFruitKinds[k].kind);
        ASSERT_GT(placeKind(k, from), 0);
        for (int n = 1; n <= kFruitsPerKind; ++n) cutOnce(k, n);
        basketLeaves(k);
        from = taps.back();
    }
    EXPECT_EQ(script(s).count, 12);
    EXPECT_FALSE(handle(s).enabled);
    EXPECT_FLOAT_EQ(handle(s).z, 0);
    s.h.tap("machineButton");
    EXPECT_EQ(script(s).count, 12) << "no thirteenth cut";
}

INSTANTIATE_TEST_SUITE_P(Taps, CuttingPace, testing::Values(0.0, 0.3, 0.9, 2.5), [](const auto& info) {
    return "after" + std::to_string(static_cast<int>(info.param * 10)) + "tenths";
});

// Every tween and sound of a whole play as the script gives it: the bubble
// comes in and leaves 2 s later by a delayed move of its own, every fruit
// takes its place on the machine (local to its basket) in 0.5 s, the baskets
// move in their own space.
TEST(CuttingFruits, TweensAndSoundsOfAWholePlay) {
    Stage s(4);
    ASSERT_TRUE(stagetest::playThrough(s));
    using Row = stagetest::TweenRow;
    std::vector<Row> rows{
        {.object = "msgDialouge", .property = "position", .target = {{"y", 1.54f}}, .time = 1, .ease = "easeOutElastic"},
        {.object = "msgDialouge", .property = "position", .target = {{"y", 3.7f}}, .time = 1, .ease = "easeOutElastic",
         .delay = 2},
        {.object = "basketOrange", .property = "localPosition", .target = {{"x", -1.11f}}, .time = 2},
        {.object = "basketStrawbery", .property = "localPosition", .target = {{"x", -1.11f}}, .time = 2},
    };
    for (const FruitKind& kind : kFruitKinds) {
        for (int n = 1; n <= kFruitsPerKind; ++n) {
            const engine::Vec2 at = kPlaces[n - 1];
            rows.push_back({.object = kind.fruit(n), .property = "localPosition", .target = {{"x", at.x}, {"y", at.y}},
                            .time = 0.5});
            rows.push_back(stagetest::pulseOf(kind.fruit(n)));
        }
        const std::string basket(kind.basket);
        rows.push_back({.object = basket, .property = "localPosition", .target = {{"x", 2.33f}, {"y", 0}}, .time = 1});
        rows.push_back({.object = basket, .property = "localPosition", .target = {{"x", 6.25f}}, .time = 2});
    }
    stagetest::expectTweens(s.h, rows);
    stagetest::expectSounds(s.h, {"cutFruits", "arrivalSound", "cuttingSound", "pick", "finalSound"});
}

TEST_F(CuttingRun, CelebratesFiveTimesThenOnceMoreWithTheNextButtonAndLoadsTheMixing) {
    double from = s.start;
    std::vector<double> fourthDrops;
    for (std::size_t k = 0; k < kFruitKinds.size(); ++k) {
        fourthDrops.push_back(placeKind(k, from));
        ASSERT_GT(fourthDrops.back(), 0);
        for (int n = 1; n <= kFruitsPerKind; ++n) cutOnce(k, n);
        from = taps.back();
    }
    // After each kind's fourth drop (0.5 s), after the fourth cut of apples and oranges, and the last (1.5 s).
    const std::vector<double> expected{fourthDrops[0] + 0.5, taps[3] + 1.5, fourthDrops[1] + 0.5,
                                       taps[7] + 1.5,        fourthDrops[2] + 0.5, taps[11] + 1.5};
    s.h.stepUntil([&] { return s.enabled("nextButton"); }, 4);
    auto plays = s.h.find("particles", {{"name", "TaskParticles"}, {"action", "play"}});
    ASSERT_EQ(plays.size(), expected.size());
    for (std::size_t i = 0; i < plays.size(); ++i) EXPECT_NEAR(plays[i].t, expected[i], kFrameSlack) << i;
    EXPECT_EQ(s.count("sound", {{"name", "finalSound"}}), 6);
    auto shown = s.timeOf("button", {{"name", "nextButton"}, {"enabled", true}});
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown - taps.back(), 3.5, kFrameSlack) << "only the last celebration brings the next button";
    EXPECT_EQ(s.at("nextButton").sprite()->colour(), engine::kShown);

    std::size_t mark = s.h.mark();
    ASSERT_TRUE(s.h.tap("nextButton"));
    s.h.step();
    const bool mixing = s.h.scene().index() == 5;
    const std::vector<std::string> errors = s.h.errors(mark);
    EXPECT_TRUE(mixing || errors == std::vector<std::string>{"scene 5 is not built"}) << "scene 5 is asked for";
}

TEST_F(CuttingRun, OpensWithTheBubbleAndOnlyTheApplePiecesCollide) {
    EXPECT_FALSE(handle(s).enabled);
    EXPECT_FALSE(s.enabled("nextButton"));
    for (auto hint : {"indication1", "indication2", "nextButton"})
        EXPECT_EQ(s.at(hint).sprite()->colour(), engine::kHidden) << hint;
    EXPECT_EQ(collidersOn(s), piecesOf(kFruitKinds[0]));
    EXPECT_TRUE(s.h.saw("sound", {{"name", "arrivalSound"}}));
    const engine::Rect view = s.h.engine().camera().view();
    EXPECT_GE(s.at("msgDialouge").sprite()->bounds().min.y, view.max.y) << "parked wholly above the view";

    s.h.stepSeconds(1);
    EXPECT_NEAR(s.at("msgDialouge").position().y, 1.54f, 1e-4);
    EXPECT_TRUE(s.h.saw("sound", {{"name", "cutFruits"}}));
    EXPECT_LE(s.at("msgDialouge").sprite()->bounds().max.y, view.max.y - 0.64f) << "clear of the top banner";
    s.h.stepSeconds(1);
    EXPECT_NEAR(s.at("msgDialouge").position().y, 1.54f, 1e-4) << "in until 2 s";
    s.h.stepSeconds(1);
    EXPECT_NEAR(s.at("msgDialouge").position().y, 3.7f, 1e-4) << "out by 3 s";
    EXPECT_TRUE(s.draggable().empty());
}

// Where a held apple is let go outside the machine's input.
struct LetGo {
    std::string where;
    std::function<engine::Vec2(Stage&)> point;
};

const std::vector<LetGo> kLetGos{
    {"on the floor", [](Stage&) { return engine::Vec2{-3.5f, -2.0f}; }},
    {"just left of the input",
     [](Stage& s) {
         engine::Rect r = s.at("rect1").sprite()->bounds();
         return engine::Vec2{r.min.x - 0.05f, r.centre().y};
     }},
    {"over the handle", [](Stage& s) { return s.at("machineButton").collider()->worldBounds().centre(); }},
};

class LetGoOutside : public testing::TestWithParam<LetGo> {};

TEST_P(LetGoOutside, TheFruitGoesBackAndNothingElseChanges) {
    Stage s(4);
    ASSERT_TRUE(s.waitForOffer("apple1", 5));
    const engine::Vec3 start = s.at("apple1").position();
    // Along the bottom of the view, then up to the point: the fruit's centre never enters the input on the way.
    const engine::Vec2 to = GetParam().point(s);
    std::size_t mark = s.h.mark();
    s.h.press(start.xy());
    s.h.step();
    for (engine::Vec2 p : {engine::Vec2{start.x, -2.6f}, engine::Vec2{to.x, -2.6f}, to}) {
        s.h.move(p);
        s.h.step(3);
        EXPECT_EQ(s.at("indication1").sprite()->colour(), engine::kShown) << "the hint shows while held";
    }
    s.h.release();
    s.h.step();
    EXPECT_EQ(s.at("apple1").position(), (engine::Vec3{start.x, start.y, 0}));
    EXPECT_NE(s.at("apple1").getComponent<game::DragController>(), nullptr) << "still on offer";
    EXPECT_EQ(s.count("sound", {{"name", "drop"}}, mark), 1);
    EXPECT_EQ(s.at("indication1").sprite()->colour(), engine::kHidden);
    EXPECT_EQ(s.at("apple1").sprite()->order(), 2);
    EXPECT_GT(s.h.engine().tweens().countRunning(s.at("apple1")), 0) << "pulsing again";

    // Nothing moves on while it has not been dropped into the machine.
    s.h.stepSeconds(3);
    EXPECT_EQ(s.draggable(), std::vector<std::string>{"apple1"});
    EXPECT_EQ(script(s).count, 0);
    EXPECT_FALSE(handle(s).enabled);
    EXPECT_NEAR(s.at("basketApple").localPosition().x, -1.11f, 1e-4);
    EXPECT_EQ(s.count("particles", {{"name", "TaskParticles"}}, mark), 0);

    // Dropped into the machine, the next fruit follows 1 s later.
    ASSERT_TRUE(s.h.drag("apple1", "rect1", 0.3));
    auto dropped = s.timeOf("component", {{"object", "apple1"}, {"type", "Drag"}, {"action", "removed"}}, mark);
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(s.waitForOffer("apple2", 2));
    EXPECT_NEAR(now(s) - *dropped, 1.0, kFrameSlack);
}

INSTANTIATE_TEST_SUITE_P(Places, LetGoOutside, testing::ValuesIn(kLetGos), [](const auto& info) {
    std::string name;
    for (char c : info.param.where) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// The video advert is asked for first thing as the scene starts. While it is
// up the game stands still; the bubble and its voice come after it closes, at
// the same game time after the scene's start as without an advert, whether a
// player closes it once its button works or it closes by itself (a QA run).
enum class Closing { NoAdvert, PlayerTapsClose, ClosesItself };

struct Opening {
    std::vector<float> bubbleY;  // the bubble's height on every game frame from the scene's start to the voice
    double voice = 0;            // game seconds from the scene's start to the voice
    int adShows = 0, adCloses = 0;
    bool adBeforeArrival = false, voiceAfterClose = false;
};

// The position of the first event of the type whose field `key` is `value`, from the mark; npos if none.
std::size_t firstEvent(headless::Harness& h, std::size_t mark, std::string_view type, const char* key,
                       std::string_view value) {
    for (std::size_t i = mark; i < h.events().size(); ++i)
        if (h.events()[i].type == type && h.events()[i].fields.value(key, "") == value) return i;
    return std::string::npos;
}

Opening openScene4(Closing closing) {
    game::platform::StandInConfig ads = closing == Closing::NoAdvert ? shelltest::noneReady() : shelltest::allReady();
    ads.cardsCloseThemselves = closing == Closing::ClosesItself;
    shelltest::Launch l(ads);
    game::ExhibitAds::Instance().InitializeAllAds();
    l.h.stepSeconds(2);  // the networks have had time to load
    std::size_t mark = l.h.mark();
    EXPECT_TRUE(l.h.loadScene(4));
    const double start = l.h.engine().time();
    Opening o;
    double last = -1;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        engine::Engine& e = l.h.engine();
        auto card = std::find_if(e.overlays().shown().begin(), e.overlays().shown().end(),
                                 [](const engine::Overlay& c) { return c.kind == engine::OverlayKind::FullScreen; });
        if (closing == Closing::PlayerTapsClose && card != e.overlays().shown().end() && e.runTime() >= card->closableAt) {
            l.pressClose();
            l.h.release();  // taken with the next frame
            continue;
        }
        if (e.time() != last) o.bubbleY.push_back(l.at("msgDialouge").position().y);
        last = e.time();
        std::size_t voice = firstEvent(l.h, mark, "sound", "name", "cutFruits");
        if (voice != std::string::npos) {
            o.voice = l.h.events()[voice].t - start;
            o.voiceAfterClose = voice > firstEvent(l.h, mark, "ad", "action", "close");
            break;
        }
        l.h.step();
    }
    o.adShows = l.count("ad", {{"network", "vista"}, {"action", "show"}}, mark);
    o.adCloses = l.count("ad", {{"network", "vista"}, {"kind", "video"}, {"action", "close"}}, mark);
    o.adBeforeArrival = firstEvent(l.h, mark, "ad", "network", "vista") < firstEvent(l.h, mark, "sound", "name", "arrivalSound");
    return o;
}

TEST(CuttingAdvert, TheVideoPausesTheOpeningWhichThenPlaysAtItsOwnTimes) {
    const Opening plain = openScene4(Closing::NoAdvert);
    ASSERT_EQ(plain.adShows, 0);
    ASSERT_GT(plain.voice, 0.9);
    for (Closing closing : {Closing::PlayerTapsClose, Closing::ClosesItself}) {
        SCOPED_TRACE(closing == Closing::PlayerTapsClose ? "a player taps close" : "it closes by itself");
        const Opening o = openScene4(closing);
        EXPECT_EQ(o.adShows, 1);
        EXPECT_EQ(o.adCloses, 1);
        EXPECT_TRUE(o.adBeforeArrival) << "the advert is asked for before the stage's own opening";
        EXPECT_TRUE(o.voiceAfterClose) << "the voice is heard only once the video has closed";
        EXPECT_NEAR(o.voice, plain.voice, 1e-9);
        EXPECT_EQ(o.bubbleY, plain.bubbleY) << "the bubble moves at the same game times";
    }
}

}  // namespace
