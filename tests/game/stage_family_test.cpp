// The operations every production stage shares, on a minimal stage.
#include <gtest/gtest.h>

#include "backends/headless/harness.h"
#include "game/interaction/stage.h"
#include "game/register.h"
#include "game/settings.h"

namespace {

// Runs the shared stage script on a tiny scene and checks its opening, celebrations, wheels,
// dialogue and completion count. TinyStage exposes operations that a StageConfig refers to by
// name, and records when each one ran. Stage creates the objects the script looks up, adds the
// script last and steps once, so a test starts with the opening already done. Tests then invoke
// operations by name and step the clock to check the delays. Wheels are added separately by the
// tests that need them.
class TinyStage : public game::StageScript {
public:
    explicit TinyStage(game::StageConfig c) : StageScript(std::move(c)) {
        expose("afterVoice", [this] { ++followUps; });
        // The frame number is kept rather than the time, because one test must show that the call
        // came in the very same step. Zero means it has not run.
        expose("afterRemove", [this] { afterRemoveAt = engine().frame(); });
        expose("ending", [this] { endingAt = engine().time(); });
    }
    std::string_view typeName() const override { return "TinyStage"; }
    int openings = 0, followUps = 0;
    std::uint64_t afterRemoveAt = 0;
    double endingAt = -1;
    bool nextEnabledAtFirstSteps = true;
    engine::Colour nextColourAtOpening;

protected:
    // The fixture creates the next button enabled and the family's opening disables it, so the
    // state read here tells which of the two came first.
    void firstSteps() override { nextEnabledAtFirstSteps = find("nextButton").button()->enabled(); }
    void opening() override {
        ++openings;
        // Read inside the stage's own opening, this shows whether the family had already hidden
        // the button by then.
        nextColourAtOpening = find("nextButton").sprite()->colour();
    }
};

// Two bubbles: the first hands on after the usual delays, the second pauses
// the conveyor and hands on in the same step as its removal.
game::StageConfig talkingStage() {
    // Both rows move the same bubble and use the same voice object; they differ in operation
    // names, resting height and follow-ups. Follow-ups are given by name and must match what
    // TinyStage exposes.
    return {.dialogue = {{.show = "showMsgDialouge1",
                          .voiceOp = "playDialougeSound",
                          .remove = "removeMsgDialouge1",
                          .bubble = "bubble",
                          .voice = "voiceLine",
                          .yIn = 1.4f,
                          .yOut = 3.9f,
                          .afterVoice = "afterVoice",
                          .afterRemove = "afterRemove"},
                         {.show = "showMsgDialouge2",
                          .voiceOp = "playDialougeSound2",
                          .remove = "removeMsgDialouge2",
                          .bubble = "bubble",
                          .voice = "voiceLine",
                          .yIn = 1.5f,
                          .yOut = 3.9f,
                          .afterRemove = "afterRemove",
                          .afterRemoveDelay = game::kAtOnce,
                          .pausesWheels = true}}};
}

// Owns a harness and a scene with the objects the stage operations look up. The harness owns the
// stage component, so the raw pointer is good only while that scene is loaded.
struct Stage {
    // Scene 10 of the list: its next button loads scene 11.
    explicit Stage(game::StageConfig config = {.hints = {"indication1", "indication2"}}) {
        headless::HarnessConfig c;
        c.settingKeys = game::settingKeys();
        c.registerComponents = game::registerGameComponents;
        h = std::make_unique<headless::Harness>(c);
        engine::Scene& s = h->engine().startEmptyScene(10, "TinyStage");
        engine::ImageInfo img{.name = "btn_next", .size = {1.3f, 1.3f}};
        engine::Object& next = s.create("nextButton");
        // The button starts shown and enabled, so a hidden, disabled one after the first step is
        // the opening's work.
        next.setSprite(img, engine::kShown, 5);
        next.setCollider({.size = {1.3f, 1.3f}});
        next.setButton({.onTap = "nextButton"});
        s.create("TaskParticles").setParticles({});
        s.create("finalSound").setSound({.clip = "finalSound"});
        s.create("dragingChain").setSound({.clip = "dragingChain", .loop = true});
        // The object is voiceLine and its clip dialougeSound; the sound checks match events by the
        // object's name.
        s.create("voiceLine").setSound({.clip = "dialougeSound"});
        s.create("bubble").setPosition({0, 4});
        for (int i = 1; i <= 6; ++i) {
            s.create("indication" + std::to_string(i)).setSprite(img, engine::kShown, 1);
            // The handles start disabled, so showIndications has something to change. Six hints
            // exist although the default configuration lists two, which shows that the opening
            // hides just the listed ones.
            s.create("handleButton" + std::to_string(i)).setButton({.onTap = "nextButton", .enabled = false});
        }
        stage = &s.create("TinyStage").addComponent<TinyStage>(config);
        // This step runs firstSteps() and then the openings, so the objects above must exist
        // before it.
        h->step();
    }
    // Wheels arrive after the opening step, so the stage must look them up when a wheel operation
    // runs. They are named from wheel0.
    void addWheels(int n) {
        for (int i = 0; i < n; ++i) h->scene().create("wheel" + std::to_string(i), "wheelsJamFiling");
    }
    std::unique_ptr<headless::Harness> h;
    TinyStage* stage = nullptr;
};

TEST(StageFamily, OpeningPutsTheEndingOutOfReachBeforeTheStagesOwnOpening) {
    Stage s;
    EXPECT_EQ(s.stage->openings, 1);
    EXPECT_EQ(s.stage->nextColourAtOpening, engine::kHidden);
    EXPECT_FALSE(s.h->object("nextButton").button()->enabled());
    EXPECT_EQ(s.h->object("indication1").sprite()->colour(), engine::kHidden);
    EXPECT_EQ(s.h->object("indication2").sprite()->colour(), engine::kHidden);
    EXPECT_EQ(s.h->object("indication3").sprite()->colour(), engine::kShown);  // not this stage's hint
    EXPECT_EQ(s.stage->count, 0);
}

TEST(StageFamily, NextButtonShowsTwoSecondsAfterTheFinalCelebration) {
    Stage s;
    s.stage->call("finalCelebrations2");
    EXPECT_TRUE(s.h->saw("particles", {{"name", "TaskParticles"}, {"action", "play"}}));
    EXPECT_TRUE(s.h->saw("sound", {{"name", "finalSound"}, {"action", "play"}}));
    double celebrated = s.h->engine().time();
    s.h->stepSeconds(1.9);
    // The tap at 1.9 s must be ignored, as the button is still disabled until 2 s.
    s.h->tap("nextButton");
    EXPECT_FALSE(s.h->saw("tap", {{"name", "nextButton"}}));
    ASSERT_TRUE(s.h->stepUntil([&] { return s.h->object("nextButton").button()->enabled(); }, 1));
    // The margin is one and a half frames, 0.025 s, since the change can be seen only at a frame
    // boundary.
    EXPECT_NEAR(s.h->engine().time() - celebrated, 2, 1.5 / 60);
    EXPECT_EQ(s.h->object("nextButton").sprite()->colour(), engine::kShown);
    ASSERT_TRUE(s.h->tap("nextButton"));
    // The scene change takes effect on the next step, not inside the tap.
    s.h->step();
    EXPECT_EQ(s.h->scene().index(), 11);
}

TEST(StageFamily, NextAndNextButtonLoadTheSameScene) {
    for (const char* op : {"next", "nextButton"}) {
        Stage s;
        s.stage->call(op);
        s.h->step();
        EXPECT_EQ(s.h->scene().index(), 11) << op;
    }
}

TEST(StageFamily, PartialCelebrationRevealsTheNextButtonOnlyWhereTheStageSaysSo) {
    for (bool reveals : {false, true}) {
        Stage s({.hints = {}, .celebrationRevealsNext = reveals});
        s.stage->call("finalCelebrations");
        // 2.1 s is just beyond the two-second reveal, so a button still disabled now was not going
        // to be revealed by that delay.
        s.h->stepSeconds(2.1);
        EXPECT_EQ(s.h->object("nextButton").button()->enabled(), reveals);
    }
}

TEST(StageFamily, WheelsTurnPauseAndResumeWithTheChainNoise) {
    Stage s;
    s.addWheels(2);
    s.stage->call("rotatewheels");
    EXPECT_EQ(s.h->find("tween", {{"action", "start"}, {"property", "rotation"}, {"speed", 70}}).size(), 2u);
    s.h->stepSeconds(1);
    // At 70 degrees a second, one second turns the wheel to -70. One frame is about 1.17 degrees,
    // so a margin of 1.5 allows for one frame.
    EXPECT_NEAR(s.h->object("wheel0").localEuler().z, -70, 1.5);
    s.stage->call("pauseWheels");
    float paused = s.h->object("wheel1").localEuler().z;
    s.h->stepSeconds(1);
    // Exact equality is right here: a paused wheel must not move at all.
    EXPECT_EQ(s.h->object("wheel1").localEuler().z, paused);
    s.stage->call("resumeWheels");
    s.h->stepSeconds(1);
    // The turn goes on from the paused angle instead of starting again at zero.
    EXPECT_NEAR(s.h->object("wheel1").localEuler().z, paused - 70, 1.5);
    // rotatewheels and resumeWheels each start the noise, giving two plays; the single pause gives
    // the one stop.
    EXPECT_EQ(s.h->find("sound", {{"name", "dragingChain"}, {"action", "play"}}).size(), 2u);
    EXPECT_EQ(s.h->find("sound", {{"name", "dragingChain"}, {"action", "stop"}}).size(), 1u);
}

TEST(StageFamily, PausingIdleWheelsOrNoWheelsChangesOnlyTheNoise) {
    Stage s;
    s.stage->call("pauseWheels");
    s.stage->call("resumeWheels");
    s.addWheels(1);
    s.stage->call("resumeWheels");  // not paused: nothing to resume
    s.h->stepSeconds(0.5);
    EXPECT_EQ(s.h->object("wheel0").localEuler().z, 0);
    // One pause and two resumes leave three events, so the noise follows the calls even when there
    // is no wheel to pause or resume.
    EXPECT_EQ(s.h->find("sound", {{"name", "dragingChain"}}).size(), 3u);
    EXPECT_TRUE(s.h->errors().empty()) << s.h->errors().front();
}

TEST(StageFamily, ShowIndicationsShowsSixHintsAndEnablesSixHandles) {
    Stage s;
    // The default configuration lists two hints, yet this operation shows all six and enables all
    // six handles.
    s.stage->call("showIndications");
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(s.h->object("indication" + std::to_string(i)).sprite()->colour(), engine::kShown) << i;
        EXPECT_TRUE(s.h->object("handleButton" + std::to_string(i)).button()->enabled()) << i;
    }
}

TEST(StageFamily, FirstStepsComeBeforeTheFamilysOpening) {
    Stage s;
    EXPECT_TRUE(s.stage->nextEnabledAtFirstSteps);
    EXPECT_FALSE(s.h->object("nextButton").button()->enabled());
}

TEST(StageFamily, DialogueRowsRegisterTheirStepsAndKeepTheUsualTimes) {
    Stage s(talkingStage());
    for (const char* op : {"showMsgDialouge1", "playDialougeSound", "removeMsgDialouge1", "showMsgDialouge2",
                           "playDialougeSound2", "removeMsgDialouge2"})
        EXPECT_TRUE(s.stage->hasOperation(op)) << op;
    // The sequence from here: the bubble rests at 1.4 after 1 s, the follow-up to the voice has
    // run by 2 s, removal starts at 2 s and ends at 3 s, and the next step has come by 3.5 s.
    double t0 = s.h->engine().time();
    s.stage->call("showMsgDialouge1");
    s.h->stepSeconds(1);
    EXPECT_NEAR(s.h->object("bubble").position().y, 1.4, 1e-3);
    EXPECT_TRUE(s.h->saw("sound", {{"name", "voiceLine"}, {"action", "play"}}));
    EXPECT_EQ(s.stage->followUps, 0);
    s.h->stepSeconds(1);
    EXPECT_EQ(s.stage->followUps, 1);
    s.stage->call("removeMsgDialouge1");
    s.h->stepSeconds(1);
    EXPECT_NEAR(s.h->object("bubble").position().y, 3.9, 1e-3);
    EXPECT_NEAR(s.h->engine().time() - t0, 3, 1.5 / 60);
    EXPECT_EQ(s.stage->afterRemoveAt, 0u) << "the next step waits 1.5 s after the removal starts";
    s.h->stepSeconds(0.5);
    EXPECT_NE(s.stage->afterRemoveAt, 0u);
}

TEST(StageFamily, ABubbleCanPauseTheConveyorAndHandOnAtOnce) {
    Stage s(talkingStage());
    s.addWheels(1);
    s.stage->call("rotatewheels");
    s.h->stepSeconds(0.5);
    // The second row pauses the conveyor when its bubble is shown, not when it is removed, so the
    // noise must already have stopped.
    s.stage->call("showMsgDialouge2");
    EXPECT_TRUE(s.h->saw("sound", {{"name", "dragingChain"}, {"action", "stop"}}));
    float stopped = s.h->object("wheel0").localEuler().z;
    s.h->stepSeconds(1);
    EXPECT_EQ(s.h->object("wheel0").localEuler().z, stopped);
    s.stage->call("removeMsgDialouge2");
    // No frame is stepped between the call and this check, so equal frame numbers mean that
    // afterRemove ran inside the removal call.
    EXPECT_EQ(s.stage->afterRemoveAt, s.h->engine().frame()) << "handed on in the removal's own step";
}

TEST(StageFamily, CountCheckFiresOnceInTheFrameThatSeesTheTarget) {
    game::StageConfig config{
        .completion = game::CountCheck{.target = 6, .then = "ending", .thenDelay = 5, .celebrateDelay = 4}};
    Stage s(config);
    // One below the target of 6: a whole second of frames must pass without the check firing or
    // touching the count.
    s.stage->count = 5;
    s.h->stepSeconds(1);
    EXPECT_EQ(s.stage->count, 5);
    s.stage->count = 6;
    s.h->step();
    const double seen = s.h->engine().time();
    // The count is cleared in the step that sees the target, so the next frame finds 0 and does
    // not fire again.
    EXPECT_EQ(s.stage->count, 0);
    std::size_t mark = s.h->mark();
    // Six seconds cover both delays, the celebration at 4 s and the ending at 5 s, and leave time
    // for a second celebration to show itself.
    s.h->stepSeconds(6);
    EXPECT_NEAR(s.stage->endingAt - seen, 5, 1.5 / 60);
    auto celebrations = s.h->find("sound", {{"name", "finalSound"}, {"action", "play"}}, mark);
    ASSERT_EQ(celebrations.size(), 1u) << "the check fires once";
    // The celebration has its own delay, counted from the same frame as the ending's, so it comes
    // one second before the ending.
    EXPECT_NEAR(celebrations.front().t - seen, 4, 1.5 / 60);
    EXPECT_EQ(s.stage->count, 0);
}

}  // namespace
