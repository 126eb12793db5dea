// The autoplay player through the engine's pointer input: it waits for what
// is offered, plays a stage to its end, and says where it is stuck.
#include <string>

#include <gtest/gtest.h>

#include "app/autoplay/autoplay.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::Stage;

// Steps with the player until `done` holds or `seconds` pass.
bool play(Stage& s, app::Autoplay& player, double seconds, const std::function<bool()>& done) {
    for (long frame = 0; frame < std::lround(seconds * 60); ++frame) {
        player.beforeStep();
        s.h.step();
        if (done()) return true;
        if (player.stuck()) return false;
    }
    return false;
}

TEST(Autoplay, PlaysEachStageUntilTheNextSceneIsLoaded) {
    for (int index : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(index);
        Stage s(index);
        app::Autoplay player(s.h.engine());
        std::size_t mark = s.h.mark();
        if (index < 5) {
            EXPECT_TRUE(play(s, player, 120, [&] { return s.h.scene().index() == index + 1; })) << player.stuck().value_or("");
        } else {
            // Scene 6 is not built yet: the player taps the next button and stops there.
            EXPECT_TRUE(play(s, player, 120, [&] { return player.finished(); })) << player.stuck().value_or("");
            EXPECT_TRUE(s.h.saw("button", {{"name", "nextButton"}, {"enabled", true}}, mark));
        }
        EXPECT_FALSE(player.stuck());
    }
}

TEST(Autoplay, WaitsForTheOfferBeforeItPresses) {
    Stage s(1);
    app::Autoplay player(s.h.engine());
    ASSERT_TRUE(play(s, player, 5, [&] { return s.h.saw("press", {{"name", "apple1"}}); }));
    auto offered = s.timeOf("component", {{"object", "apple1"}, {"type", "Drag"}, {"action", "added"}});
    auto pressed = s.timeOf("press", {{"name", "apple1"}});
    ASSERT_TRUE(offered && pressed);
    EXPECT_GE(*pressed - *offered, app::Autoplay::kReaction);
    EXPECT_EQ(s.count("press", {}), 1) << "no press before the fruit was offered";
}

TEST(Autoplay, SaysWhereItIsStuckAfterThirtySecondsWithNothingOffered) {
    Stage s(1);
    s.h.engine().startEmptyScene(6, "Nothing");
    app::Autoplay player(s.h.engine());
    EXPECT_FALSE(play(s, player, 29.5, [] { return false; }));
    EXPECT_FALSE(player.stuck());
    play(s, player, 1, [] { return false; });
    ASSERT_TRUE(player.stuck());
    EXPECT_NE(player.stuck()->find("scene 6"), std::string::npos) << *player.stuck();
    EXPECT_NE(player.stuck()->find("nothing offered"), std::string::npos) << *player.stuck();
}

}  // namespace
