// Scene 9 played on its real scene file: the door first and once, the boxes
// strictly in order into their places in the truck, the rating dialog after
// the second box by the "IsRated" rules, the departure and the next button;
// "IsRated" kept in the store file across restarts and kills.
#include <array>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/services/store.h"
#include "game/shell/rate_menu.h"
#include "game/stages/loading_scene.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::kFrameSlack;
using stagetest::Stage;

constexpr int kBoxes = 4;
// The times here count from the drop time that drop() returns, and stepTo() is given the sum of
// the two.
constexpr double kNextBox = 0.5;      // from a drop to the next box's offer (and the rating dialog)
constexpr double kNextButton = 2.5;   // from the fourth drop
constexpr double kTruckStarts = 1.5;  // from the fourth drop
// The engine sound starts at 1.5 s and runs for 4 s, so it stops 1.5 + 4 = 5.5 s after the fourth
// drop.
constexpr double kEngineStops = 5.5;

struct CargoPlace {
    float x, y;  // local to the truck's parent
    // The sprite order expected as soon as the box is dropped, before it has glided to its place.
    int order;
};
// Indexed from zero while the boxes are numbered from one, so box n belongs to kCargo[n - 1].
constexpr std::array<CargoPlace, kBoxes> kCargo{{{-2.223025f, -0.01770091f, 3},
                                                  {-0.93f, -0.01770091f, 4},
                                                  {0.36f, -0.01770091f, 5},
                                                  {1.67f, -0.01770091f, 6}}};

std::string box(int n) { return "Box" + std::to_string(n); }

game::LoadingScene& stage(Stage& s) { return s.component<game::LoadingScene>("LoadingScene"); }
bool dialogShown(Stage& s) { return s.at("ratingMenu").activeSelf(); }

// Here t is an absolute engine time, not a duration. The slack lets the stepping end on the frame
// that falls at t even if its clock reads slightly less. Nothing is reported back, so callers
// check the state they expect afterwards.
void stepTo(Stage& s, double t) {
    s.h.stepUntil([&] { return s.h.engine().time() >= t - kFrameSlack; }, 10);
}

// Waits for the box's offer and drags it into the truck; the time of the drop, or -1.
double drop(Stage& s, int n) {
    if (!s.waitForOffer(box(n), 3)) return -1;
    // Marked before the drag, so that the search below sees only events of this drag.
    std::size_t mark = s.h.mark();
    if (!s.h.drag(box(n), "rect1", 0.3)) return -1;
    // A box that lands in the truck loses its Drag component, while one let go elsewhere keeps it.
    // The removal event therefore both proves the drop and gives its time; without one the result
    // is -1.
    auto t = s.timeOf("component", {{"object", box(n)}, {"type", "Drag"}, {"action", "removed"}}, mark);
    return t ? *t : -1;
}

// Opens the doors and loads the first `boxes` boxes, closing the rating
// dialog whenever it is up; the time of the last drop, or -1.
double load(Stage& s, int boxes) {
    s.h.stepSeconds(0.5);
    if (!s.h.tap("doorButton")) return -1;
    double last = -1;
    for (int n = 1; n <= boxes; ++n) {
        if (dialogShown(s)) s.h.tap("closeButton");
        last = drop(s, n);
        if (last < 0) return -1;
    }
    // This returns right after the last drop. With two boxes that is before the rating dialog is
    // due, so callers step on to the returned time plus kNextBox to meet it.
    return last;
}

// Every tween and sound of a whole play as the script gives it: each box
// glides to its place in 0.5 s, the truck drives off in 3 s and its tyres
// turn on, 10 s a turn, without end.
TEST(LoadingScene, TweensAndSoundsOfAWholePlay) {
    Stage s(9);
    ASSERT_TRUE(s.loaded);
    s.h.engine().store().set(game::kIsRated, 1);  // no rating dialog over the truck
    ASSERT_TRUE(stagetest::playThrough(s));
    s.h.stepSeconds(4);  // the truck leaves 1 s after the last box; its engine runs 4 s
    std::vector<stagetest::TweenRow> rows{
        {.object = "truck", .property = "localPosition", .target = {{"x", 9}}, .time = 3},
    };
    for (int n = 1; n <= kBoxes; ++n) {
        // Only x and y are given as targets, and they are the same local places that the test of
        // the box order checks in world space.
        rows.push_back({.object = box(n), .property = "localPosition",
                        .target = {{"x", kCargo[n - 1].x}, {"y", kCargo[n - 1].y}}, .time = 0.5});
        rows.push_back(stagetest::pulseOf(box(n)));
    }
    for (const char* tyre : {"tyre1", "tyre2", "tyre3"})
        rows.push_back({.object = tyre, .property = "rotation", .target = {{"z", -1500}}, .time = 10, .loop = "loop"});
    stagetest::expectTweens(s.h, rows);
    stagetest::expectSounds(s.h, {"doorOpen", "pick", "boxThud", "doorClose", "truckSound", "finalSound"});
}

// The lock is checked twice: nothing is listed as draggable, and a real drag leaves Box1 exactly
// where it was. The opening is then read from the sprites, where the open and shut halves swap
// their alpha.
TEST(LoadingScene, NoBoxCanBeTakenBeforeTheDoorsOpenAndTheDoorOpensOnce) {
    Stage s(9);
    ASSERT_TRUE(s.loaded);
    EXPECT_EQ(s.at("indication1").sprite()->colour(), engine::kShown);
    EXPECT_EQ(s.at("indication2").sprite()->colour().a, 0);
    for (const char* open : {"openLeft", "openRight"}) EXPECT_EQ(s.at(open).sprite()->colour().a, 0) << open;
    // Six times kNextBox, so a box offered merely by the passing of time would have shown up by
    // now.
    s.h.stepSeconds(3);
    EXPECT_TRUE(s.draggable().empty());
    const engine::Vec3 before = s.at("Box1").position();
    s.h.drag("Box1", "rect1", 0.3);
    EXPECT_EQ(s.at("Box1").position(), before) << "a box is not taken before the doors open";

    std::size_t mark = s.h.mark();
    ASSERT_TRUE(s.h.tap("doorButton"));
    EXPECT_EQ(s.count("tap", {{"name", "doorButton"}}, mark), 1);
    EXPECT_FALSE(s.enabled("doorButton"));
    EXPECT_EQ(s.at("indication1").sprite()->colour().a, 0);
    for (const char* open : {"openLeft", "openRight"}) EXPECT_EQ(s.at(open).sprite()->colour(), engine::kShown);
    for (const char* shut : {"doorLeft", "doorRight"}) EXPECT_EQ(s.at(shut).sprite()->colour().a, 0);
    EXPECT_EQ(s.draggable(), std::vector<std::string>{"Box1"});
    EXPECT_EQ(s.count("sound", {{"name", "doorOpen"}, {"action", "play"}}, mark), 1);

    // A fresh mark leaves the first tap and its sound out of the counts, so both must be 0 for the
    // second tap.
    mark = s.h.mark();
    s.h.tap("doorButton");
    EXPECT_EQ(s.count("tap", {{"name", "doorButton"}}, mark), 0) << "the door works once";
    EXPECT_EQ(s.count("sound", {{"name", "doorOpen"}}, mark), 0);
}

// Each box is followed frame by frame from its offer to its place. The loop measures the gap since
// the previous drop itself, because drop() would hide the waiting.
TEST(LoadingScene, BoxesGoOneAtATimeInOrderToTheirPlacesAndRideWithTheTruck) {
    Stage s(9);
    ASSERT_TRUE(s.loaded);
    s.h.engine().store().set(game::kIsRated, 1);  // no dialog in the way
    s.h.stepSeconds(0.5);
    ASSERT_TRUE(s.h.tap("doorButton"));
    // The places in kCargo are local to this object, so it is needed to turn them into world
    // positions.
    const engine::Object& dock = *s.at("truck").parent();
    double previous = s.h.engine().time();
    for (int n = 1; n <= kBoxes; ++n) {
        SCOPED_TRACE(box(n));
        // While waiting, no box at all may be on offer. The wait is bounded at kNextBox + 1 = 1.5
        // s after the previous drop, so a missing offer fails instead of looping for ever.
        while (s.at(box(n)).getComponent<game::DragController>() == nullptr) {
            ASSERT_TRUE(s.draggable().empty()) << s.draggable().front();
            ASSERT_LT(s.h.engine().time() - previous, kNextBox + 1) << "never offered";
            s.h.step();
        }
        // Box1 is left out because it follows the door's tap and not a drop.
        if (n > 1) { EXPECT_NEAR(s.h.engine().time() - previous, kNextBox, kFrameSlack); }
        EXPECT_EQ(s.draggable(), std::vector<std::string>{box(n)}) << "one box at a time";
        // The count rises with the drop, so while box n is only on offer it still stands at n - 1.
        EXPECT_EQ(stage(s).count, n - 1);
        previous = drop(s, n);
        ASSERT_GT(previous, 0);
        EXPECT_EQ(s.at(box(n)).sprite()->order(), kCargo[n - 1].order);
        // The last box gets only the order check: kNextBox after the fourth drop the boxes are
        // gone from the scene, and looking one up for its position would find nothing.
        if (n == kBoxes) break;
        // The glide takes 0.5 s, the same as kNextBox, so the box has reached its place when the
        // next one is due.
        stepTo(s, previous + kNextBox);
        const CargoPlace& place = kCargo[n - 1];
        EXPECT_EQ(s.at(box(n)).parent()->name(), "truck");
        // One scale factor serves both axes, which holds as long as the parent is scaled evenly
        // and not turned. For Box1 the expected x is the parent's x minus 2.223025 times that
        // scale.
        engine::Vec3 expected = dock.position() + engine::Vec3{place.x, place.y, 0} * dock.worldScale().x;
        EXPECT_NEAR(s.at(box(n)).position().x, expected.x, 1e-4);
        EXPECT_NEAR(s.at(box(n)).position().y, expected.y, 1e-4);
    }
    EXPECT_TRUE(s.h.errors().empty()) << s.h.errors().front();
}

// The drag is made by hand from press, move and release, so that the state in the middle of it can
// be checked: the box rises to order 10 and the hint shows. Letting go must undo both and leave
// the box on offer.
TEST(LoadingScene, ABoxLetGoOutsideTheTruckGoesBackPulsingAndCountsNothing) {
    Stage s(9);
    s.h.stepSeconds(0.5);
    ASSERT_TRUE(s.h.tap("doorButton"));
    const engine::Vec3 start = s.at("Box1").position();
    std::size_t mark = s.h.mark();
    s.h.press(start.xy());
    s.h.step();
    EXPECT_EQ(s.at("Box1").sprite()->order(), 10);
    EXPECT_EQ(s.at("indication2").sprite()->colour(), engine::kShown);
    s.h.move({-1, 1.5f});
    s.h.step(5);
    s.h.release();
    s.h.step();
    // x and y must return exactly, but z must be 0 whatever it was at the start.
    EXPECT_EQ(s.at("Box1").position(), (engine::Vec3{start.x, start.y, 0}));
    EXPECT_EQ(stage(s).count, 0);
    EXPECT_EQ(s.at("Box1").sprite()->order(), 3);
    EXPECT_EQ(s.at("indication2").sprite()->colour().a, 0);
    EXPECT_NE(s.at("Box1").getComponent<game::DragController>(), nullptr) << "still on offer";
    EXPECT_EQ(s.count("sound", {{"name", "drop"}}, mark), 1);
    // A failed try must not spoil the next one: the same box still loads and is the first to
    // count.
    EXPECT_GT(drop(s, 1), 0);
    EXPECT_EQ(stage(s).count, 1);
}

TEST(LoadingScene, RatingDialogComesHalfASecondAfterTheSecondBoxUnlessRated) {
    const struct {
        const char* name;
        // No value means the key is left unset, which is a different starting point from a stored
        // 0.
        std::optional<int> stored;
        bool shown;
    } cases[] = {{"never asked", std::nullopt, true}, {"asked, not rated", 0, true}, {"rated", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s(9);
        if (c.stored) s.h.engine().store().set(game::kIsRated, *c.stored);
        const double second = load(s, 2);
        ASSERT_GT(second, 0);
        EXPECT_FALSE(dialogShown(s));
        stepTo(s, second + kNextBox);
        EXPECT_EQ(dialogShown(s), c.shown);
        EXPECT_NE(s.at("Box3").getComponent<game::DragController>(), nullptr) << "Box3 pulses as the dialog comes";
        // The fallback of -1 tells a missing key from a stored 0, so the "never asked" case also
        // requires that the scene has written 0 by now.
        EXPECT_EQ(s.h.engine().store().get(game::kIsRated, -1), c.stored.value_or(0));
        s.h.stepSeconds(1);
        EXPECT_EQ(dialogShown(s), c.shown) << "the dialog stays until closed";
    }
}

TEST(LoadingScene, RatingDuringAPassKeepsTheDialogAwayOnTheNextPass) {
    Stage s(9);
    const double second = load(s, 2);
    ASSERT_GT(second, 0);
    stepTo(s, second + kNextBox);
    ASSERT_TRUE(dialogShown(s));
    ASSERT_TRUE(s.h.tap("star4"));
    EXPECT_TRUE(s.at("star4On").image()->enabled());
    ASSERT_TRUE(s.h.tap("rateButton"));
    EXPECT_EQ(s.h.engine().store().get(game::kIsRated, -1), 1);
    EXPECT_EQ(s.h.platform().openedUrls().size(), 1u) << "the store page";
    EXPECT_TRUE(dialogShown(s)) << "rating leaves the dialog up";
    ASSERT_TRUE(s.h.tap("closeButton"));
    EXPECT_FALSE(dialogShown(s));

    // Marked before the scene is loaded again, so the dialog of the first pass is not counted.
    std::size_t mark = s.h.mark();
    ASSERT_TRUE(s.h.loadScene(9));  // the next pass, same process
    s.h.step();
    // Box3 is offered at the moment the dialog would come, so loading three boxes carries the play
    // past it.
    ASSERT_GT(load(s, 3), 0);
    // The event record is searched, not the present state, because load() may close a dialog and
    // leave no other sign of it.
    EXPECT_FALSE(s.h.saw("active", {{"name", "ratingMenu"}, {"active", true}}, mark));
}

TEST(LoadingScene, DepartureClosesTheDoorsDrivesOffAndTheNextButtonLoadsTheClosingScene) {
    Stage s(9);
    s.h.engine().store().set(game::kIsRated, 1);
    const double last = load(s, kBoxes);
    ASSERT_GT(last, 0);
    // Taken after the fourth drop, so the engine sounds searched for below belong to the
    // departure.
    std::size_t mark = s.h.mark();
    stepTo(s, last + kNextBox);
    for (int n = 1; n <= kBoxes; ++n) EXPECT_EQ(s.h.tryObject(box(n)), nullptr) << box(n);
    for (const char* shut : {"doorLeft", "doorRight"}) EXPECT_EQ(s.at(shut).sprite()->colour(), engine::kShown);
    for (const char* open : {"openLeft", "openRight"}) EXPECT_EQ(s.at(open).sprite()->colour().a, 0);
    auto celebration = s.timeOf("particles", {{"name", "TaskParticles"}, {"action", "play"}});
    ASSERT_TRUE(celebration);
    EXPECT_NEAR(*celebration - last, kNextBox, kFrameSlack);

    // At 2.4 s after the drop the button must still be off. The exact moment is then read from its
    // event.
    stepTo(s, last + kNextButton - 0.1);
    EXPECT_FALSE(s.enabled("nextButton"));
    s.h.stepUntil([&] { return s.enabled("nextButton"); }, 1);
    auto shown = s.timeOf("button", {{"name", "nextButton"}, {"enabled", true}});
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown - last, kNextButton, kFrameSlack);

    // At 6 s after the drop both engine events, at 1.5 s and 5.5 s, are in the record, and the
    // truck's 3 s drive is over.
    stepTo(s, last + kEngineStops + 0.5);
    auto engineOn = s.timeOf("sound", {{"name", "truckSound"}, {"action", "play"}}, mark);
    auto engineOff = s.timeOf("sound", {{"name", "truckSound"}, {"action", "stop"}}, mark);
    ASSERT_TRUE(engineOn && engineOff);
    EXPECT_NEAR(*engineOn - last, kTruckStarts, kFrameSlack);
    EXPECT_NEAR(*engineOff - last, kEngineStops, kFrameSlack);
    EXPECT_NEAR(s.at("truck").localPosition().x, 9, 1e-4);
    const float turned = s.at("tyre1").euler().z;
    s.h.stepSeconds(1);
    EXPECT_NE(s.at("tyre1").euler().z, turned) << "the tyres keep turning";

    s.h.tap("nextButton");
    s.h.step();
    EXPECT_EQ(s.h.scene().index(), 10);
}

// A scratch store file per test.
struct LoadingSceneStore : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("jf-loading-" + std::to_string(::getpid()));
    // Must stay declared after dir, since members are initialised in the order of declaration and
    // this one is built from it.
    std::filesystem::path file = dir / "store.json";
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Every Stage built from this config uses the same store file, which is how one play can see
    // what an earlier one saved.
    headless::HarnessConfig config() const {
        headless::HarnessConfig c = stagetest::withGame();
        c.storeFile = file;
        return c;
    }
};

TEST_F(LoadingSceneStore, ARatingSurvivesARestartAndTheDialogStaysAway) {
    {
        // The inner scope ends the first game before the second one opens the file, as a restart
        // would.
        Stage first(9, config());
        const double second = load(first, 2);
        ASSERT_GT(second, 0);
        stepTo(first, second + kNextBox);
        ASSERT_TRUE(dialogShown(first));
        ASSERT_TRUE(first.h.tap("rateButton"));
    }
    Stage next(9, config());
    EXPECT_EQ(next.h.engine().store().get(game::kIsRated, -1), 1);
    const double third = load(next, 3);
    ASSERT_GT(third, 0);
    // No mark is needed, as this Stage is new and its record holds only this play.
    EXPECT_FALSE(next.h.saw("active", {{"name", "ratingMenu"}, {"active", true}}));
}

// Busy for a while without sleeping, so the kill lands at a varied point.
void spinFor(long turns) {
    // The volatile sink keeps the compiler from removing a loop whose result nobody uses.
    volatile long sink = 0;
    for (long i = 0; i < turns; ++i) sink = sink + i;
}

// The rate button's write is killed at varied moments: the file always reads
// back whole, with the old value (0) or the new one (1).
TEST_F(LoadingSceneStore, AKillDuringTheRatingWriteLeavesTheOldOrTheNewValue) {
    // The counts from 0 to 2000000 are loop turns, spread widely so that kills fall before, during
    // and after the write on machines of different speed.
    const long spins[] = {-1, 0, 200, 2000, 20000, 200000, 2000000, -2};  // -1: before the tap; -2: after it
    for (long spin : spins) {
        SCOPED_TRACE(spin);
        {
            // Each round starts from a stored 0, so a 1 left by the round before cannot pass for a
            // new write. The scope closes this store before the fork.
            engine::Store seed(file, nullptr);
            seed.set(game::kIsRated, 0);
        }
        // The two processes keep in step by single bytes: the child sends 'r' once the dialog is
        // up, waits for the parent's go, taps, sends 'd', and then idles until it is killed.
        int toChild[2], fromChild[2];
        ASSERT_EQ(::pipe(toChild), 0);
        ASSERT_EQ(::pipe(fromChild), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Stage s(9, config());
            const double second = load(s, 2);
            stepTo(s, second + kNextBox);
            char byte = dialogShown(s) ? 'r' : 'x';
            // Leaving by _exit keeps the child from running the exit handlers it inherited from
            // the test process.
            if (::write(fromChild[1], &byte, 1) != 1 || byte != 'r') ::_exit(1);
            if (::read(toChild[0], &byte, 1) != 1) ::_exit(1);
            s.h.tap("rateButton");
            byte = 'd';
            if (::write(fromChild[1], &byte, 1) != 1) ::_exit(1);
            // The child never ends by itself, so no orderly shutdown can complete the file; what
            // is on disk comes from the tap alone.
            for (;;) ::pause();
        }
        char byte = 0;
        ASSERT_EQ(::read(fromChild[0], &byte, 1), 1);
        ASSERT_EQ(byte, 'r') << "the child reached the dialog";
        // With -1 no go is sent: the child is still blocked in its read when killed, so the value
        // must stay 0.
        if (spin != -1) {
            ASSERT_EQ(::write(toChild[1], "g", 1), 1);
            if (spin == -2) {
                // The 'd' is sent only after the tap has returned, so from here on the new value
                // must be in the file.
                ASSERT_EQ(::read(fromChild[0], &byte, 1), 1);
            } else {
                spinFor(spin);
            }
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Both processes' ends are closed in the parent each round, so descriptors do not pile up
        // over the eight rounds.
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);

        engine::Events events;
        // Recording is switched on before the store opens the file, so that anything logged while
        // reading it is caught by the last check.
        events.setRecording(true);
        engine::Store after(file, &events);
        ASSERT_TRUE(after.has(game::kIsRated));
        const int value = after.get(game::kIsRated);
        EXPECT_TRUE(value == 0 || value == 1) << value;
        if (spin == -1) { EXPECT_EQ(value, 0); }
        if (spin == -2) { EXPECT_EQ(value, 1); }
        for (const engine::Event& e : events.recorded()) EXPECT_NE(e.type, "log") << e.fields.dump();
    }
}

}  // namespace
