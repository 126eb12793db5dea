// The autoplay player through the engine's pointer input: it waits for what
// is offered, plays a stage to its end, and says where it is stuck.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay/autoplay.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::Stage;

// Steps with the player until `done` holds or `seconds` pass.
bool play(Stage& s, app::Autoplay& player, double seconds, const std::function<bool()>& done) {
    // Time is counted in frames at 60 a second, so 0.5 s is 30 steps. The player acts before each
    // step, so that the step takes in its input. The goal is tested before stuck(), so a run that
    // reaches it on its last frame still counts as a success.
    for (long frame = 0; frame < std::lround(seconds * 60); ++frame) {
        player.beforeStep();
        s.h.step();
        if (done()) return true;
        if (player.stuck()) return false;
    }
    return false;
}

// Each stage starts in a fixture of its own, so a failure in one does not spoil the next. Passing
// means the scene index has gone up by one within 120 s of game time.
TEST(Autoplay, PlaysEachStageUntilTheNextSceneIsLoaded) {
    constexpr int kLastStage = 9;
    for (int index = 1; index <= kLastStage; ++index) {
        SCOPED_TRACE(index);
        Stage s(index);
        app::Autoplay player(s.h.engine());
        EXPECT_TRUE(play(s, player, 120, [&] { return s.h.scene().index() == index + 1; })) << player.stuck().value_or("");
        EXPECT_FALSE(player.stuck());
    }
}

// The handles tapped, in the order the player tapped them.
std::vector<std::string> handlesTapped(Stage& s) {
    std::vector<std::string> out;
    for (const auto& ev : s.h.eventsOfType("tap")) {
        std::string name = ev.fields["name"].get<std::string>();
        // A match at position 0 means the name begins with the prefix, which leaves out the next
        // button and other taps.
        if (name.rfind("handleButton", 0) == 0) out.push_back(name);
    }
    return out;
}

// Plays a jar line scene to its next button; returns the order of its handles.
std::vector<std::string> playJarLine(int index, std::uint32_t seed) {
    Stage s(index, seed);
    app::Autoplay player(s.h.engine());
    // The run ends at the tap on the next button, by which time the handle taps are all in the
    // event list.
    EXPECT_TRUE(play(s, player, 60, [&] { return s.h.saw("tap", {{"name", "nextButton"}}); }))
        << player.stuck().value_or("");
    return handlesTapped(s);
}

TEST(Autoplay, PlaysTheJarLineTappingEveryHandleOnceWhileAllSixAreOffered) {
    for (int index : {6, 7}) {
        SCOPED_TRACE(index);
        Stage s(index);
        app::Autoplay player(s.h.engine());
        ASSERT_TRUE(play(s, player, 60, [&] { return s.h.saw("tap", {{"name", "nextButton"}}); }))
            << player.stuck().value_or("");
        std::vector<std::string> tapped = handlesTapped(s);
        // The player taps in an order drawn from the seed, so the names are sorted to compare
        // which handles were tapped and not when.
        std::sort(tapped.begin(), tapped.end());
        EXPECT_EQ(tapped, (std::vector<std::string>{"handleButton1", "handleButton2", "handleButton3", "handleButton4",
                                                    "handleButton5", "handleButton6"}));
        EXPECT_EQ(s.count("press", {}), 7) << "six handles and the next button, no stray press";
        // The loop stopped on the very frame of the tap; one more step lets the next scene load.
        // Only index 6 is checked for where it leads.
        s.h.step();
        if (index == 6) {
            EXPECT_EQ(s.h.scene().index(), 7);
        }
    }
}

// Each seed is played twice and must give the same order both times. Across the four seeds two
// different orders are enough, since separate seeds may happen to draw alike.
TEST(Autoplay, TapsTheHandlesInAnOrderDrawnFromTheRunsSeed) {
    for (int index : {6, 7}) {
        SCOPED_TRACE(index);
        std::set<std::vector<std::string>> orders;
        for (std::uint32_t seed : {20261222u, 1u, 2u, 3u}) {
            std::vector<std::string> order = playJarLine(index, seed);
            EXPECT_EQ(playJarLine(index, seed), order) << "seed " << seed << " repeats its run";
            orders.insert(order);
        }
        EXPECT_GT(orders.size(), 1u) << "another seed, another order";
    }
}

TEST(Autoplay, WaitsForTheOfferBeforeItPresses) {
    Stage s(1);
    app::Autoplay player(s.h.engine());
    ASSERT_TRUE(play(s, player, 5, [&] { return s.h.saw("press", {{"name", "apple1"}}); }));
    auto offered = s.timeOf("component", {{"object", "apple1"}, {"type", "Drag"}, {"action", "added"}});
    auto pressed = s.timeOf("press", {{"name", "apple1"}});
    ASSERT_TRUE(offered && pressed);
    // Measured from the moment the drag component is added, so the press must trail the offer by
    // at least the player's reaction time.
    EXPECT_GE(*pressed - *offered, app::Autoplay::kReaction);
    EXPECT_EQ(s.count("press", {}), 1) << "no press before the fruit was offered";
}

TEST(Autoplay, SaysWhereItIsStuckAfterThirtySecondsWithNothingOffered) {
    Stage s(1);
    // Replaces the stage with an empty scene before the player is made, so there is never anything
    // to offer.
    s.h.engine().startEmptyScene(6, "Nothing");
    app::Autoplay player(s.h.engine());
    // The two runs bracket the 30 s limit: 29.5 s stays below it and one more second makes 30.5.
    // play returns false both on timeout and when stuck, so stuck() is checked separately.
    EXPECT_FALSE(play(s, player, 29.5, [] { return false; }));
    EXPECT_FALSE(player.stuck());
    play(s, player, 1, [] { return false; });
    ASSERT_TRUE(player.stuck());
    EXPECT_NE(player.stuck()->find("scene 6"), std::string::npos) << *player.stuck();
    EXPECT_NE(player.stuck()->find("nothing offered"), std::string::npos) << *player.stuck();
}

}  // namespace
