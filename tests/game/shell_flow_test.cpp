// Launch, splash, menu, closing scene and back: the scene sequence and what
// lives for the whole process.
#include <algorithm>

#include <gtest/gtest.h>

#include "game/shell/game_manager.h"
#include "game/shell/splash.h"
#include "shell_fixture.h"

namespace {

using shelltest::Launch;

// Time of the first load of that scene, read from the event log, so it does not depend on how far
// the caller stepped afterwards. The -1 for a scene that was never loaded fails any comparison
// with a real time.
double sceneLoadTime(const headless::Harness& h, int index) {
    for (const auto& e : h.find("scene", {{"index", index}})) return e.t;
    return -1;
}

// Scene `index` is loaded, or (not built yet, or its file is at fault) the
// load is reported as an error and the previous scene stays.
void expectLoadedOrReported(headless::Harness& h, int index, int previous, std::size_t mark) {
    // Either outcome is accepted, but not a silent one: if the scene did not change, the previous
    // one must still be there and an error must have been recorded since the mark.
    if (h.scene().index() == index) return;
    EXPECT_EQ(h.scene().index(), previous);
    EXPECT_FALSE(h.errors(mark).empty());
}

// Counts by name across the whole scene, because looking up one object would not reveal a
// duplicate.
int musicObjects(headless::Harness& h) {
    int n = 0;
    for (engine::Object* o : h.scene().objects()) n += o->name() == "music";
    return n;
}

TEST(Splash, MenuFollowsAbout2point2SecondsAfterLaunchWithoutInput) {
    Launch run;
    ASSERT_TRUE(run.h.loadScene(0));
    run.h.step();  // the scene starts
    double started = run.h.engine().time();
    EXPECT_TRUE(run.h.errors().empty()) << run.h.errors().front();

    run.h.stepSeconds(0.55);
    EXPECT_NEAR(run.at("Logo").position().y, 0, 1e-3);  // dropped into place at 0.5 s
    EXPECT_TRUE(run.h.saw("sound", {{"name", "audio"}, {"action", "play"}}));
    float squash = 1;
    // Thirty frames carry the time from 0.55 s to 1.05 s, across both the squash and the spring
    // back. The lowest height is kept on the way, since the end value alone would not show that
    // the logo was ever squashed.
    for (int f = 0; f < 30; ++f) {
        run.h.step();
        squash = std::min(squash, run.at("Logo").localScale().y);
    }
    EXPECT_NEAR(squash, 0.4, 1e-3);                       // squashed by 0.7 s
    EXPECT_NEAR(run.at("Logo").localScale().y, 0.6, 1e-3);  // and sprung back by 0.9 s
    EXPECT_NEAR(run.at("Logo").localScale().x, 0.6, 1e-4);  // x untouched

    ASSERT_TRUE(run.h.stepUntil([&] { return run.h.scene().index() == 11; }, 3));
    // Measured from the end of the scene's first frame to the load event, with a frame and a half
    // allowed for rounding to whole frames.
    EXPECT_NEAR(sceneLoadTime(run.h, 11) - started, 2.2, 1.5 / 60);
    EXPECT_TRUE(run.h.engine().camera().stretchToFit());
    EXPECT_FLOAT_EQ(run.h.engine().camera().zoom(), 1);
}

TEST(Splash, MissingCameraStopsTheStartWithAnError) {
    Launch run;
    // Built by hand with nothing but the Splash object, so the camera it needs is absent. Three
    // seconds is longer than the normal 2.2 s, so a sequence that had begun would have left the
    // scene by then.
    engine::Scene& s = run.h.engine().startEmptyScene(0, "Splash");
    s.create("Splash").addComponent<game::Splash>();
    run.h.stepSeconds(3);
    EXPECT_FALSE(run.h.errors().empty());
    EXPECT_EQ(run.h.scene().index(), 0);  // the sequence never began
}

// Menu -> play -> (stages) -> closing scene -> home -> menu -> play again.
TEST(SceneSequence, RoundTripKeepsOneMusicAndInitialisesAnalyticsOnce) {
    Launch run;
    ASSERT_TRUE(run.h.loadScene(0));
    ASSERT_TRUE(run.h.stepUntil([&] { return run.h.scene().index() == 11; }, 3));
    engine::Object* music = run.h.tryObject("music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(game::BgSoundController::Instance(), music->getComponent<game::BgSoundController>());

    // Gives the menu's buttons time to grow in and go live; the tap below is asserted and would
    // miss before that.
    run.h.stepSeconds(2);
    std::size_t mark = run.h.mark();
    ASSERT_TRUE(run.h.tap("playButton"));
    // The play button's scene change follows about nine seconds after the tap, so this stops just
    // beyond it.
    run.h.stepSeconds(9.1);
    expectLoadedOrReported(run.h, 1, 11, mark);

    // Jumps to the closing scene instead of playing the stages. The waits that follow are its own:
    // 3.1 s for the door, disabled for three, and 5.6 s for the buttons, live 5.5 s after the tap.
    ASSERT_TRUE(run.h.loadScene(10));
    run.h.stepSeconds(3.1);
    ASSERT_TRUE(run.h.tap("doorButton"));
    run.h.stepSeconds(5.6);
    ASSERT_TRUE(run.h.tap("homeButton"));
    run.h.step();
    ASSERT_EQ(run.h.scene().index(), 11);
    run.h.stepSeconds(2);
    ASSERT_TRUE(run.h.tap("playButton"));
    run.h.stepSeconds(1);

    // Compares addresses, so a music object that was destroyed and made again under the same name
    // does not pass.
    EXPECT_EQ(run.h.tryObject("music"), music);  // the same object all along
    EXPECT_EQ(musicObjects(run.h), 1);
    EXPECT_TRUE(music->sound()->playing());
    // Counted from the launch on, not from the mark: the music may not have been stopped once on
    // the whole trip.
    EXPECT_EQ(run.count("sound", {{"name", "music"}, {"action", "stop"}}), 0);
    EXPECT_EQ(run.count("analytics", {{"action", "initialize"}}), 1);
    EXPECT_EQ(run.count("analytics", {{"action", "progression"}, {"status", "complete"}, {"score", 1}}), 1);
    EXPECT_TRUE(game::GameManager::Instance().isInitialized);
}

TEST(SceneSequence, SecondMusicObjectRemovesItselfInItsFirstFrame) {
    Launch run;
    ASSERT_TRUE(run.h.loadScene(0));
    // Remembered before the second load, because the copy has the same name and only the address
    // tells which of the two survived.
    engine::Object* first = run.h.tryObject("music");
    ASSERT_NE(first, nullptr);
    std::size_t mark = run.h.mark();
    ASSERT_TRUE(run.h.loadScene(11));  // carries its own copy
    EXPECT_TRUE(run.h.saw("destroy", {{"name", "music"}}, mark));
    run.h.step();
    EXPECT_EQ(run.h.tryObject("music"), first);
    EXPECT_TRUE(first->keptAcrossLoads());
    EXPECT_EQ(musicObjects(run.h), 1);
    EXPECT_TRUE(first->sound()->playing());
    EXPECT_EQ(run.count("sound", {{"name", "music"}, {"action", "stop"}}), 0);
}

TEST(SceneSequence, ReplayFromTheClosingSceneGoesStraightToSceneOne) {
    Launch run;
    ASSERT_TRUE(run.h.loadScene(10));
    run.h.stepSeconds(3.1);
    run.h.tap("doorButton");
    run.h.stepSeconds(5.6);
    std::size_t mark = run.h.mark();
    ASSERT_TRUE(run.h.tap("reloadButton"));
    run.h.step();
    expectLoadedOrReported(run.h, 1, 10, mark);
    // Replay must skip the menu, so no scene event for 11 may appear after the tap, whichever way
    // the load of scene 1 went.
    EXPECT_FALSE(run.h.saw("scene", {{"index", 11}}, mark));
}

}  // namespace
