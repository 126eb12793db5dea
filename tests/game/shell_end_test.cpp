// The closing scene: the truck's arrival, the door, the walk, the dialogue
// and the two buttons, on their times from the door tap.
#include <algorithm>

#include <gtest/gtest.h>

#include "game/interaction/effects.h"
#include "shell_fixture.h"

namespace {

using shelltest::Launch;

// Loads the closing scene and runs its first frame, so each test begins just after the start.
// Adverts are off unless a test asks for them, which keeps a card from holding the clock that
// these times are measured on.
struct Closing : Launch {
    explicit Closing(game::platform::StandInConfig ads = shelltest::noneReady()) : Launch(ads) {
        EXPECT_TRUE(h.loadScene(10));
        h.step();  // the scene starts
        EXPECT_TRUE(h.errors().empty()) << h.errors().front();
    }
    // Game time of the door tap, set by openDoor(). stepTo() measures from it, so openDoor() must
    // come first.
    double doorTapped = 0;
    void openDoor() {
        // The door is disabled for its first three seconds; 3.05 s is just past that.
        h.stepSeconds(3.05);
        ASSERT_TRUE(h.tap("doorButton"));
        // The clock is read once the tap has run, so one frame is taken off to get back to the
        // moment of the tap.
        doorTapped = h.engine().time() - 1.0 / 60;
    }
    // Turns a time since the door into the steps still to go, so small overruns do not add up.
    // After stepTo(3.05), stepTo(4.05) runs about one second. Times must be given in rising order.
    void stepTo(double sinceDoor) { h.stepSeconds(sinceDoor - (h.engine().time() - doorTapped)); }
};

TEST(End, ArrivalShowsTheAdvertReportsCompletionAndDrivesIn) {
    Closing c(shelltest::allReady());
    EXPECT_TRUE(c.h.saw("ad", {{"network", "harbor"}, {"action", "nothing"}}));  // nothing cached yet
    EXPECT_EQ(c.count("analytics", {{"action", "progression"}, {"status", "complete"}, {"progression", "game"}, {"score", 1}}), 1);
    EXPECT_EQ(c.at("homeButton").localScale(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(c.at("characterAnimation").sprite()->colour(), engine::kHidden);
    EXPECT_TRUE(c.h.saw("sound", {{"name", "truckSound"}, {"action", "play"}}));
    c.h.stepSeconds(1.5);
    EXPECT_LT(c.at("truck").position().x, 9);
    // With the 1.5 s above this makes 3.1 s, just after the three-second drive has ended, so the
    // truck must stand at its final place.
    c.h.stepSeconds(1.6);
    EXPECT_NEAR(c.at("truck").position().x, -2.92, 1e-3);
}

TEST(End, DoorIsDisabledForThreeSecondsAndOpensOnlyOnce) {
    Closing c;
    c.h.stepSeconds(2.9);
    // The result of this tap is not asserted: it is meant to reach nothing, and the missing "tap"
    // event is the proof.
    c.h.tap("doorButton");
    EXPECT_FALSE(c.h.saw("tap", {{"name", "doorButton"}}));
    EXPECT_EQ(c.at("doorRight").sprite()->colour(), engine::kShown);

    // Brings the total to 3.05 s, so together with the try at 2.9 s the end of the wait is pinned
    // to within a few frames.
    c.h.stepSeconds(0.15);
    EXPECT_TRUE(c.h.saw("sound", {{"name", "truckSound"}, {"action", "stop"}}));
    EXPECT_EQ(c.at("indication1").sprite()->colour(), engine::kShown);
    ASSERT_TRUE(c.h.tap("doorButton"));
    EXPECT_EQ(c.at("doorRight").sprite()->colour(), engine::kHidden);
    EXPECT_EQ(c.at("indication1").sprite()->colour(), engine::kHidden);
    EXPECT_EQ(c.at("characterAnimation").sprite()->colour(), engine::kShown);
    c.h.tap("doorButton");
    EXPECT_EQ(c.count("tap", {{"name", "doorButton"}}), 1);
}

TEST(End, WheelsStayAtTheAngleTheirSpinReached) {
    Closing c;
    c.h.stepSeconds(3.1);
    float angle = c.at("tyre2").localEuler().z;
    EXPECT_LT(angle, -100);  // turned while driving
    c.h.stepSeconds(2);
    // Compared exactly, without a tolerance: once the truck has stopped nothing may write the
    // angle, and a reset to zero would show as a jump. The tween count below confirms that no spin
    // is left running.
    EXPECT_EQ(c.at("tyre2").localEuler().z, angle);
    EXPECT_EQ(c.h.engine().tweens().count(c.at("tyre2")), 0);
}

TEST(End, HomeAndReplayBecomeTappableFiveAndAHalfSecondsAfterTheDoor) {
    Closing c;
    c.openDoor();
    EXPECT_TRUE(c.h.saw("animator", {{"name", "characterAnimation"}, {"action", "play"}}));

    c.stepTo(3.05);  // the character has arrived and stops; the bubble comes in
    EXPECT_TRUE(c.h.saw("animator", {{"name", "characterAnimation"}, {"action", "stop"}}));
    // The walk must end on the last point of the scene's own path, so the test follows the scene's
    // data if that path is redrawn.
    engine::Vec2 end = c.h.scene().path("path1").back();
    EXPECT_NEAR(c.at("characterAnimation").position().x, end.x, 1e-3);
    EXPECT_FALSE(c.h.saw("sound", {{"name", "dialougeSound"}, {"action", "play"}}));

    c.stepTo(4.05);
    EXPECT_NEAR(c.at("msgDialouge").position().y, 1.33, 1e-3);
    EXPECT_TRUE(c.h.saw("sound", {{"name", "dialougeSound"}, {"action", "play"}}));

    c.stepTo(5.45);  // growing, not yet live
    EXPECT_FALSE(c.buttonEnabled("homeButton"));
    std::size_t early = c.h.mark();
    c.h.tap("reloadButton");
    EXPECT_FALSE(c.h.saw("tap", {{"name", "reloadButton"}}, early));

    // A tenth of a second after the failed tap at 5.45 s: the two checks enclose the 5.5 s at
    // which the buttons go live.
    c.stepTo(5.55);
    EXPECT_TRUE(c.buttonEnabled("homeButton"));
    EXPECT_TRUE(c.buttonEnabled("reloadButton"));
    // The buttons can be tapped before their idle effect is attached. At 5.55 s it is still
    // missing and by 5.65 s it is there, along with the sound and the particles.
    EXPECT_EQ(c.at("homeButton").getComponent<game::ButtonEffect>(), nullptr);
    EXPECT_FALSE(c.h.saw("sound", {{"name", "cong"}, {"action", "play"}}));
    // Grown in on their pads, the buttons are drawn at their art's own size.
    for (const char* b : {"homeButton", "reloadButton"}) {
        const engine::Sprite& sprite = *c.at(b).sprite();
        EXPECT_NEAR(sprite.bounds().size().x, sprite.image().size.x, 1e-3) << b;
        EXPECT_NEAR(sprite.bounds().size().y, sprite.image().size.y, 1e-3) << b;
    }

    c.stepTo(5.65);
    EXPECT_NE(c.at("homeButton").getComponent<game::ButtonEffect>(), nullptr);
    EXPECT_EQ(c.at("reloadButton").collider()->size(), (engine::Vec2{1, 1}));
    // That size is in the buttons' own units: on their pads a child's finger finds them.
    for (const char* b : {"homeButton", "reloadButton"}) {
        engine::Vec3 scale = c.at(b).worldScale();
        EXPECT_GT(std::min(scale.x, scale.y), 1.3f) << b;
    }
    EXPECT_TRUE(c.h.saw("sound", {{"name", "cong"}, {"action", "play"}}));
    EXPECT_TRUE(c.h.saw("particles", {{"name", "TaskParticles"}, {"action", "play"}}));
    EXPECT_NEAR(c.at("msgDialouge").position().y, 1.33, 1e-3);  // the bubble stays

    ASSERT_TRUE(c.h.tap("homeButton"));
    c.h.step();
    EXPECT_EQ(c.h.scene().index(), 11);
}

}  // namespace
