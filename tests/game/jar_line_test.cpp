// Scenes 6 and 7 played on their real scene files: the jars riding in with
// the wheels and the chain, the six handles offered together and each taken
// once, the completion that fires in the frame of the sixth tap and never
// again, the jars riding off with their jam and caps.
#include "game/stages/jar_line.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/engine.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::kFrameSlack;
using stagetest::Stage;

// One simulated frame, for checks that must stand just before or just after an event.
constexpr double kFrame = 1.0 / 60;
constexpr int kJars = game::JarLine::kJars;
constexpr float kBannerBottom = 2.56f;  // world y of the top banner's lower edge

// Scene objects are numbered from 1, so numbered("jar", 3) gives "jar3".
std::string numbered(const char* stem, int n) {
    return stem + std::to_string(n);
}

// One row per stage: its timetable from the start and from the frame that sees all six tapped.
struct Line {
    int index;
    double handlesAt;       // all six handles enabled together
    double chainStopsAt;    // the conveyor stops (the bubble, or the hints)
    float arrivalX;         // where "JamJars" stops
    double celebrateAfter;  // finalCelebrations2
    double nextAfter;       // the next button
    double leaveAfter;      // the jars start to leave, the chain plays again
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Line.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Line& line, std::ostream* out) {
    *out << "scene " << line.index;
}

// In both scenes the jars leave one second after the celebration and the next button follows one
// second later: 4, 5, 6 for scene 6 and 2, 3, 4 for scene 7.
const std::array<Line, 2> kLines{{
    {6, 7.5, 4.0, 0.05f, 4, 6, 5},
    {7, 4.0, 4.0, 0.06f, 2, 4, 3},
}};

// Searches by component type, so one helper serves both scenes whatever object carries the script.
// It throws when there is none, because a reference cannot be empty.
game::JarLine& script(Stage& s) {
    for (engine::Object* o : s.h.scene().objects())
        if (auto* line = o->getComponent<game::JarLine>()) return *line;
    throw std::runtime_error("no jar line in the scene");
}
// Absolute engine time, the clock that event times use. s.since() counts from s.start instead, so
// the two must not be mixed.
double now(Stage& s) {
    return s.h.engine().time();
}

// The numbers come out in ascending order, whatever order the handles were tapped in, so callers
// can compare with a sorted list.
std::vector<int> enabledHandles(Stage& s) {
    std::vector<int> out;
    for (int n = 1; n <= kJars; ++n)
        if (s.enabled(numbered("handleButton", n))) out.push_back(n);
    return out;
}

// The whole row of jars (with what rides on them) is outside the view.
bool rowOffScreen(Stage& s) {
    engine::Rect view = s.h.engine().camera().view();
    // The comparisons are strict: a sprite that just touches the edge of the view still counts as
    // inside. Only x matters, since the row moves sideways.
    auto outside = [&](engine::Object& o) {
        engine::Rect r = o.sprite()->bounds();
        return r.max.x < view.min.x || r.min.x > view.max.x;
    };
    for (int n = 1; n <= kJars; ++n) {
        engine::Object& jar = s.at(numbered("jar", n));
        if (!outside(jar)) return false;
        // Goes one level deep, and every child of a jar must have a sprite because its bounds are
        // read. In scene 7 this takes in the caps once they have been handed to the jars.
        for (engine::Object* part : jar.children())
            if (!outside(*part)) return false;
    }
    return true;
}

// Taps the handles in `order`, `gap` seconds apart; returns the time of the sixth tap's frame.
double tapAll(Stage& s, const std::vector<int>& order, double gap) {
    double last = 0;
    for (int n : order) {
        // The mark is taken anew for each tap, so the time found below belongs to this tap and not
        // to an earlier one on the same handle.
        std::size_t mark = s.h.mark();
        EXPECT_TRUE(s.h.tap(numbered("handleButton", n)));
        auto tapped = s.timeOf("tap", {{"name", numbered("handleButton", n)}}, mark);
        EXPECT_TRUE(tapped) << "handle " << n;
        last = tapped.value_or(0);
        // The gap also runs after the last tap, so the clock is already past the returned time.
        // Callers subtract now(s) - sixth before they step to a moment in the timetable.
        s.h.stepSeconds(gap);
    }
    return last;
}

// The stage is loaded by a member initialiser, before the test body runs, so every test starts at
// the opening of its scene.
class JarLineRun : public testing::TestWithParam<Line> {
protected:
    Stage s{GetParam().index};
    const Line& line = GetParam();

    // Stops at the first frame in which at least one handle is enabled, which lets a test see
    // whether the others came in that same frame. A failed ASSERT leaves only this helper, not the
    // calling test.
    void waitForHandles() {
        ASSERT_TRUE(s.h.stepUntil([&] { return !enabledHandles(s).empty(); }, line.handlesAt + 1));
    }
};

TEST_P(JarLineRun, NoHandleReactsBeforeAllSixAreOfferedTogether) {
    ASSERT_TRUE(s.loaded);
    EXPECT_TRUE(rowOffScreen(s)) << "the jars come in from beyond the left edge";
    // 0.3 s is 18 frames. The six taps use 12 of them, which leaves 6 frames of margin before the
    // handles are offered.
    s.h.stepSeconds(line.handlesAt - 0.3);
    std::size_t mark = s.h.mark();
    for (int n = 1; n <= kJars; ++n) s.h.tap(numbered("handleButton", n));  // 12 frames, all before the offer
    EXPECT_EQ(s.count("tap", {}, mark), 0);
    EXPECT_EQ(script(s).count, 0);
    for (int n = 1; n <= kJars; ++n) EXPECT_FLOAT_EQ(s.at(numbered("handleButton", n)).localEuler().z, 0) << n;
    waitForHandles();
    EXPECT_NEAR(s.since(), line.handlesAt, kFrameSlack);
    // waitForHandles returned on the first enabled handle, so a full list here proves that all six
    // came in one frame.
    EXPECT_EQ(enabledHandles(s), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int n = 1; n <= kJars; ++n) EXPECT_EQ(s.at(numbered("indication", n)).sprite()->colour().a, 1) << n;
    EXPECT_NEAR(s.at("JamJars").position().x, line.arrivalX, 1e-4);
}

TEST_P(JarLineRun, EachHandleWorksOnceInAnyOrder) {
    waitForHandles();
    // Starts with a handle from the middle, so a script that expected them in numerical order
    // would fail at once.
    ASSERT_TRUE(s.h.tap("handleButton4"));
    EXPECT_FALSE(s.enabled("handleButton4"));
    EXPECT_EQ(s.at("indication4").sprite()->colour().a, 0);
    EXPECT_EQ(script(s).count, 1);
    s.h.stepSeconds(0.3);
    // The mark leaves the first tap out of the count below, so a single recorded tap would mean
    // that the handle had reacted twice.
    std::size_t mark = s.h.mark();
    s.h.tap("handleButton4");
    EXPECT_EQ(s.count("tap", {}, mark), 0) << "a tapped handle stays disabled";
    EXPECT_EQ(script(s).count, 1);
    EXPECT_EQ(enabledHandles(s), (std::vector<int>{1, 2, 3, 5, 6}));
    // Stops one short of six on purpose. A sixth tap would reset the count to 0 and start the
    // completion.
    tapAll(s, {6, 1, 5, 3}, 0.2);
    EXPECT_EQ(script(s).count, 5);
    EXPECT_EQ(enabledHandles(s), std::vector<int>{2});
}

// The completion's timetable, whatever the pace of the taps (quick: every
// pour still runs; slow: the first pours ended long before the sixth tap).
struct Pace {
    // Becomes part of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Seconds between taps. At 1.5 the sixth tap comes about 7.5 s after the first, so the 4 s
    // pours of the first three taps have ended while the later ones still run.
    double gap;
};
void PrintTo(const Pace& pace, std::ostream* out) {
    *out << pace.name << " taps";
}

// Unlike JarLineRun, this has no Stage member: the parameter is a pair, and the test builds its
// Stage from the first half.
class JarLineCompletion : public testing::TestWithParam<std::tuple<Line, Pace>> {};

TEST_P(JarLineCompletion, CelebratesShowsTheNextButtonAndLetsTheJarsGoOnce) {
    const auto& [line, pace] = GetParam();
    Stage s(line.index);
    ASSERT_TRUE(s.h.stepUntil([&] { return !enabledHandles(s).empty(); }, line.handlesAt + 1));
    // Placed after the opening, so the chain's play event from the ride in is not counted with the
    // one from the ride off.
    std::size_t mark = s.h.mark();
    const double sixth = tapAll(s, {2, 5, 1, 6, 3, 4}, pace.gap);
    EXPECT_EQ(script(s).count, 0) << "reset in the frame that saw six";
    // Runs to 20 s after the sixth tap, counted from the tap and not from now: after slow taps 1.5
    // s have already passed, so 18.5 are stepped. The long wait gives a second firing time to show
    // up.
    s.h.stepSeconds(20 - (now(s) - sixth));
    EXPECT_EQ(script(s).count, 0);

    auto celebrations = s.h.find("particles", {{"name", "TaskParticles"}, {"action", "play"}}, mark);
    // The size is asserted, not merely expected, because front() on an empty list is undefined.
    ASSERT_EQ(celebrations.size(), 1u) << "the check fires once";
    EXPECT_NEAR(celebrations.front().t - sixth, line.celebrateAfter, kFrameSlack);
    EXPECT_EQ(s.count("sound", {{"name", "finalSound"}, {"action", "play"}}, mark), 1);
    auto shown = s.h.find("button", {{"name", "nextButton"}, {"enabled", true}}, mark);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown.front().t - sixth, line.nextAfter, kFrameSlack);
    auto chain = s.h.find("sound", {{"name", "dragingChain"}, {"action", "play"}}, mark);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_NEAR(chain.front().t - sixth, line.leaveAfter, kFrameSlack);
    EXPECT_TRUE(rowOffScreen(s)) << "the jars have left past the right edge";
    EXPECT_NEAR(s.at("JamJars").position().x, 9.36f, 1e-4);
}

// The conveyor stands from the bubble (or the hints) until the jars leave:
// the chain is silent and the wheels keep their angle.
TEST_P(JarLineRun, WheelsAndChainRunOnlyWhileTheJarsRide) {
    // Nothing has been stepped yet in this test: the chain must already be playing when the loaded
    // stage is handed over.
    EXPECT_TRUE(s.h.saw("sound", {{"name", "dragingChain"}, {"action", "play"}}));
    std::vector<engine::Object*> turning;
    for (engine::Object* o : s.h.scene().objects())
        if (o->tag() == "wheelsJamFiling") turning.push_back(o);
    ASSERT_GE(turning.size(), 2u);
    s.h.stepSeconds(1);
    // At 70 degrees a second about -70 is reached after one second, and -60 leaves some margin.
    // Clockwise is negative, and the angle keeps counting past a full turn, as the final -1140
    // shows.
    EXPECT_LT(turning.front()->euler().z, -60) << "the wheels turn as the jars ride in";
    auto stop = s.timeOf("sound", {{"name", "dragingChain"}, {"action", "stop"}});
    ASSERT_FALSE(stop);
    // Steps to 0.1 s past the expected stop, counted from the start of the scene, so that the
    // event is in the log when it is looked up.
    s.h.stepSeconds(line.chainStopsAt + 0.1 - s.since());
    stop = s.timeOf("sound", {{"name", "dragingChain"}, {"action", "stop"}});
    ASSERT_TRUE(stop);
    EXPECT_NEAR(*stop - s.start, line.chainStopsAt, kFrameSlack);
    // The angle at which the wheels come to rest, kept to show that they have not crept on by the
    // time the jars leave.
    const float standing = turning.front()->euler().z;
    waitForHandles();
    std::size_t mark = s.h.mark();
    const double sixth = tapAll(s, {1, 2, 3, 4, 5, 6}, 0);
    // Goes to one frame before the departure. The chain, the wheels and the row are then checked
    // at the last moment at which all three must still be at rest.
    s.h.stepSeconds(line.leaveAfter - kFrame - (now(s) - sixth));
    EXPECT_FALSE(s.h.saw("sound", {{"name", "dragingChain"}, {"action", "play"}}, mark));
    for (engine::Object* w : turning) EXPECT_FLOAT_EQ(w->euler().z, standing) << w->name();
    EXPECT_NEAR(s.at("JamJars").position().x, line.arrivalX, 1e-4);
    s.h.stepSeconds(1);
    EXPECT_TRUE(s.h.saw("sound", {{"name", "dragingChain"}, {"action", "play"}}, mark));
    EXPECT_LT(turning.front()->euler().z, standing - 60) << "the wheels turn again as the jars leave";
    // The chain falls silent when the wheels' turn of 1140 degrees at 70 per second runs out.
    const double resumed = now(s) - 1;
    // The ride in has used up 4 * 70 = 280 degrees, which leaves 860, or about 12.3 s at the same
    // speed. The turn is resumed where it paused, not started afresh.
    const double left = (1140 - (line.chainStopsAt * 70)) / 70;
    mark = s.h.mark();
    // One of these seconds was already stepped after the restart, hence - 1. The extra 0.5 s makes
    // sure that the stop has been logged.
    s.h.stepSeconds(left + 0.5 - 1);
    auto silent = s.timeOf("sound", {{"name", "dragingChain"}, {"action", "stop"}}, mark);
    ASSERT_TRUE(silent);
    // The restart time is itself taken as now minus one second and may be a frame off, so the
    // tolerance is two frames.
    EXPECT_NEAR(*silent - resumed, left, 2 * kFrame);
    EXPECT_FLOAT_EQ(turning.front()->euler().z, -1140);
}

TEST_P(JarLineRun, EveryHandleAndHintStaysBelowTheBanner) {
    for (int n = 1; n <= kJars; ++n) {
        // The handle is measured by its collider, the area that takes the tap, and the hint by its
        // drawn sprite. Both are read from the freshly loaded scene, without a step.
        EXPECT_LT(s.at(numbered("handleButton", n)).collider()->worldBounds().max.y, kBannerBottom) << n;
        EXPECT_LT(s.at(numbered("indication", n)).sprite()->bounds().max.y, kBannerBottom) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, JarLineRun, testing::ValuesIn(kLines),
                         [](const auto& info) { return "scene" + std::to_string(info.param.index); });

const std::array<Pace, 2> kPaces{{{"quick", 0}, {"slow", 1.5}}};
// Two lines times two paces give four runs, named scene6_quick, scene6_slow, scene7_quick and
// scene7_slow.
INSTANTIATE_TEST_SUITE_P(Stages, JarLineCompletion,
                         testing::Combine(testing::ValuesIn(kLines), testing::ValuesIn(kPaces)), [](const auto& info) {
                             return "scene" + std::to_string(std::get<0>(info.param).index) + "_" +
                                    std::get<1>(info.param).name;
                         });

// --- scene 6: the pours ---------------------------------------------------------------------------

// The tweens a whole play makes: the row rides in and off in 4 s, the
// conveyor's wheels turn at 70 degrees a second; the stage's own work on
// each jar, and the filler's bubble.
std::vector<stagetest::TweenRow> lineTweens(const Line& line) {
    // These three rows are common to both scenes. The wheel is described by its speed, the others
    // by their duration.
    std::vector<stagetest::TweenRow> rows{
        {.object = "JamJars", .property = "position", .target = {{"x", line.arrivalX}}, .time = 4},
        {.object = "JamJars", .property = "position", .target = {{"x", 9.36f}}, .time = 4},
        {.object = "wheel1", .property = "rotation", .target = {{"z", -1500}}, .speed = 70},
    };
    // A jar adds one row in scene 6 and two in scene 7, where the press goes down and comes back.
    // With the bubble's two rows that makes 3 + 6 + 2 = 11 and 3 + 12 = 15.
    for (int n = 1; n <= kJars; ++n) {
        if (line.index == 6) {
            rows.push_back({.object = numbered("jamLayer", n), .property = "scale", .target = {{"x", 1}, {"y", 1}}, .time = 4});
        } else {
            rows.push_back({.object = numbered("caper", n), .property = "position", .target = {{"y", -0.484f}}, .time = 0.5});
            rows.push_back({.object = numbered("caper", n), .property = "position", .target = {{"y", -0.1f}}, .time = 0.5});
        }
    }
    if (line.index == 6) {
        rows.push_back({.object = "msgDialouge", .property = "position", .target = {{"y", 1.651594f}}, .time = 1,
                        .ease = "easeOutElastic"});
        rows.push_back({.object = "msgDialouge", .property = "position", .target = {{"y", 4.05f}}, .time = 1,
                        .ease = "easeInElastic"});
    }
    return rows;
}

TEST_P(JarLineRun, TweensAndSoundsOfAWholePlay) {
    ASSERT_TRUE(stagetest::playThrough(s));  // the jars leave before the next button shows
    stagetest::expectTweens(s.h, lineTweens(line));
    if (line.index == 6)
        stagetest::expectSounds(s.h, {"dragingChain", "dialougeSound", "finalSound"});
    else
        stagetest::expectSounds(s.h, {"dragingChain", "applyCap", "finalSound"});
}

TEST(FillingJam, QuickTapsPourIntoSeveralJarsAtOnceEachForItsFullFourSeconds) {
    Stage s(6);
    // The handles come at 7.5 s, so the limit of 8 s leaves half a second of slack.
    ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("handleButton1"); }, 8));
    for (int n = 1; n <= kJars; ++n)
        EXPECT_EQ(s.at(numbered("jamLayer", n)).localScale(), (engine::Vec3{0, 0, 0})) << n;
    std::size_t mark = s.h.mark();
    // Without a gap all six taps fall well inside the first 4 s pour, so every pour has to be
    // running at once afterwards.
    tapAll(s, {3, 1, 5, 6, 2, 4}, 0);
    for (int n = 1; n <= kJars; ++n) EXPECT_TRUE(s.at(numbered("jamParticles", n)).particles()->playing()) << n;
    EXPECT_EQ(s.count("sound", {{"name", "jamPour"}, {"action", "play"}}, mark), kJars) << "every pour sounds";
    s.h.stepSeconds(6);
    for (int n = 1; n <= kJars; ++n) {
        SCOPED_TRACE(n);
        auto tapped = s.timeOf("tap", {{"name", numbered("handleButton", n)}}, mark);
        auto stopped = s.timeOf("particles", {{"name", numbered("jamParticles", n)}, {"action", "stop"}}, mark);
        ASSERT_TRUE(tapped && stopped);
        // Each pour is timed from its own tap. A timer or particle system shared between the jars
        // would stop some of them early or late.
        EXPECT_NEAR(*stopped - *tapped, 4, kFrameSlack);
        EXPECT_FALSE(s.at(numbered("jamParticles", n)).particles()->playing());
    }
}

TEST(FillingJam, TheJamGrowsOverFourSecondsAndLeavesWithItsTurnedHandle) {
    Stage s(6);
    ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("handleButton2"); }, 8));
    std::size_t mark = s.h.mark();
    s.h.tap("handleButton2");
    const double tapped = *s.timeOf("tap", {{"name", "handleButton2"}}, mark);
    EXPECT_FLOAT_EQ(s.at("handleButton2").localEuler().z, 180);
    // Subtracts the time the tap itself took, so the sample lies exactly 2 s into the pour: 2 / 4
    // = 0.5 of full size, which also shows that the growth is linear.
    s.h.stepSeconds(2 - (now(s) - tapped));
    EXPECT_NEAR(s.at("jamLayer2").localScale().x, 0.5, 0.01);
    EXPECT_NEAR(s.at("jamLayer2").localScale().y, 0.5, 0.01);
    EXPECT_EQ(s.at("jamLayer1").localScale().x, 0) << "a pour touches only its own jar";
    tapAll(s, {1, 3, 4, 5, 6}, 0.1);
    // The row leaves 5 s after the sixth tap and rides for 4 s, so it is gone after 9 s, inside
    // these 12.
    s.h.stepSeconds(12);
    ASSERT_TRUE(rowOffScreen(s));
    for (int n = 1; n <= kJars; ++n) {
        engine::Vec3 jam = s.at(numbered("jamLayer", n)).localScale();
        EXPECT_FLOAT_EQ(jam.x, 1) << n;
        EXPECT_FLOAT_EQ(jam.y, 1) << n;
        EXPECT_FLOAT_EQ(s.at(numbered("handleButton", n)).localEuler().z, 180) << "nothing turns it back";
    }
}

TEST(FillingJam, TheBubbleSpeaksWhileTheConveyorStandsAndParksWhollyAboveTheView) {
    Stage s(6);
    engine::Rect view = s.h.engine().camera().view();
    // The lower edge of the bubble is compared with the upper edge of the view, so no part of it
    // may show.
    EXPECT_GT(s.at("msgDialouge").sprite()->bounds().min.y, view.max.y);
    s.h.stepSeconds(5.5);
    auto voice = s.timeOf("sound", {{"name", "dialougeSound"}, {"action", "play"}});
    ASSERT_TRUE(voice);
    EXPECT_NEAR(*voice - s.start, 5, kFrameSlack);
    EXPECT_NEAR(s.at("msgDialouge").position().y, 1.651594, 1e-3);
    // This brings the clock to 7.5 s, the moment the handles are offered, so the bubble is out of
    // the way by then.
    s.h.stepSeconds(2);
    EXPECT_GT(s.at("msgDialouge").sprite()->bounds().min.y, view.max.y);
}

TEST(FillingJam, TheNextButtonLoadsTheCapping) {
    Stage s(6);
    ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("handleButton1"); }, 8));
    tapAll(s, {1, 2, 3, 4, 5, 6}, 0);
    ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("nextButton"); }, 7));
    ASSERT_TRUE(s.h.tap("nextButton"));
    // Loading takes effect in the frame after the tap, so the index is read after one more step.
    s.h.step();
    EXPECT_EQ(s.h.scene().index(), 7);
}

// --- scene 7: the presses ----------------------------------------------------------------------------

TEST(ApplyCap, EachPressBringsItsCapDownLeavesItOnTheJarAndSpringsBack) {
    Stage s(7);
    ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("handleButton5"); }, 5));
    std::size_t mark = s.h.mark();
    s.h.tap("handleButton5");
    const double tapped = *s.timeOf("tap", {{"name", "handleButton5"}}, mark);
    EXPECT_TRUE(s.h.saw("sound", {{"name", "applyCap"}, {"action", "play"}}, mark));
    EXPECT_FLOAT_EQ(s.at("handleButton5").localEuler().z, 180);
    // Every wait in this test is measured from the tap: 0.5 s down, handle back by 0.6 s, head up
    // again at 1.1 s.
    s.h.stepSeconds(0.5 - (now(s) - tapped));
    EXPECT_NEAR(s.at("caper5").position().y, -0.484, 1e-3);
    s.h.step();
    // The cap is handed from the press to the jar. From here on it moves with the jar, and the
    // press goes back up without it.
    EXPECT_EQ(s.at("cap5").parent(), &s.at("jar5"));
    EXPECT_FLOAT_EQ(s.at("handleButton5").localEuler().z, 180) << "held down while the head rests on the cap";
    s.h.stepSeconds(0.6 - (now(s) - tapped));
    EXPECT_FLOAT_EQ(s.at("handleButton5").localEuler().z, 0);
    EXPECT_FALSE(s.enabled("handleButton5"));
    // 0.6 s plus the 0.5 s way up gives 1.1 s, and one more frame lets the move finish.
    s.h.stepSeconds(1.1 + kFrame - (now(s) - tapped));
    EXPECT_NEAR(s.at("caper5").position().y, -0.1, 1e-3);
    // The cap sits on its jar's mouth where the jar's own cap is drawn, the press head above it.
    engine::Rect cap = s.at("cap5").sprite()->bounds(), jar = s.at("jar5").sprite()->bounds();
    EXPECT_NEAR(cap.centre().x, jar.centre().x, 1e-3);
    // The cap changes hands in the frame the head arrives, before that frame's last step of travel (0.013).
    EXPECT_NEAR(s.at("cap5").position().y - s.at("jar5").position().y, 0.357, 0.015);
    EXPECT_GT(s.at("caper5").position().y, cap.max.y);
    // Compares addresses, so it must be this very press, not just one of the same name.
    EXPECT_EQ(s.at("cap4").parent(), &s.at("caper4")) << "the other caps wait in their presses";
}

TEST(ApplyCap, CapsLeaveWithTheirJars) {
    Stage s(7);
    ASSERT_TRUE(s.h.stepUntil([&] { return s.enabled("handleButton1"); }, 5));
    tapAll(s, {6, 4, 2, 1, 3, 5}, 0.25);
    // The row leaves 3 s after the sixth tap and rides for 4 s, so it is outside after 7 s.
    s.h.stepSeconds(8);
    ASSERT_TRUE(rowOffScreen(s));
    engine::Rect view = s.h.engine().camera().view();
    for (int n = 1; n <= kJars; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(s.at(numbered("cap", n)).parent(), &s.at(numbered("jar", n)));
        // The cap has to match its jar's x after the whole ride, which holds only if it was
        // carried along and not left at the press.
        EXPECT_NEAR(s.at(numbered("cap", n)).position().x, s.at(numbered("jar", n)).position().x, 1e-3);
        EXPECT_GT(s.at(numbered("cap", n)).sprite()->bounds().min.x, view.max.x);
        EXPECT_LT(s.at(numbered("caper", n)).sprite()->bounds().max.x, view.max.x) << "the presses stay";
    }
}

}  // namespace
