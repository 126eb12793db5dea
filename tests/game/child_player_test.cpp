// The child player (`--autoplay child`): its hand's draws, and what it counts
// in a scene against what the trace shows (docs/qa-runner.md).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay/autoplay.h"
#include "app/autoplay/child_hand.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::Stage;

TEST(ChildHand, DrawsTheModelsScatterPausesAndSlips) {
    constexpr int kDraws = 40000;
    for (double scatter : {app::ChildHand::kScatter, 0.7}) {
        SCOPED_TRACE(scatter);
        app::ChildHand hand(7, scatter);
        double sum[2] = {0, 0}, squares[2] = {0, 0};
        std::vector<double> pauses;
        int early = 0, second = 0, strays = 0;
        for (int i = 0; i < kDraws; ++i) {
            engine::Vec2 p = hand.beside({2, -1});
            double d[2] = {p.x - 2.0, p.y + 1.0};
            for (int a = 0; a < 2; ++a) {
                sum[a] += d[a];
                squares[a] += d[a] * d[a];
            }
            pauses.push_back(hand.pause());
            early += hand.liftsEarly();
            second += hand.putsASecondFingerDown();
            strays += hand.straysDuringPause();
        }
        for (int a = 0; a < 2; ++a) {
            EXPECT_NEAR(sum[a] / kDraws, 0, 0.01) << "axis " << a << ": centred on the aim";
            EXPECT_NEAR(std::sqrt(squares[a] / kDraws), scatter, scatter * 0.02) << "axis " << a;
        }
        std::sort(pauses.begin(), pauses.end());
        EXPECT_GE(pauses.front(), app::ChildHand::kMinPause);
        EXPECT_LT(pauses.back(), app::ChildHand::kMaxPause);
        EXPECT_NEAR(pauses[kDraws / 2], std::sqrt(6.0), 0.05) << "the median pause, log-uniform over 1-6 s";
        EXPECT_NEAR(static_cast<double>(early) / kDraws, 1.0 / 8, 0.005);
        EXPECT_NEAR(static_cast<double>(second) / kDraws, 1.0 / 10, 0.005);
        EXPECT_NEAR(static_cast<double>(strays) / kDraws, 1.0 / 6, 0.006);
    }
    app::ChildHand a(5), b(5), c(6);
    engine::Vec2 pa = a.beside({}), pb = b.beside({}), pc = c.beside({});
    EXPECT_TRUE(pa.x == pb.x && pa.y == pb.y) << "a seed repeats its draws";
    EXPECT_FALSE(pa.x == pc.x && pa.y == pc.y) << "another seed draws others";
}

// Plays the loaded stage with the player until the next scene loads.
bool playToNextScene(Stage& s, app::Autoplay& player, double seconds) {
    const int index = s.h.scene().index();
    for (long frame = 0; frame < std::lround(seconds * 60); ++frame) {
        player.beforeStep();
        s.h.step();
        if (s.h.scene().index() != index) return true;
        if (player.stuck()) return false;
    }
    return false;
}

bool isFruit(const std::string& name) {
    for (const char* kind : {"apple", "orange", "strawbery"})
        if (name.starts_with(kind)) return true;
    return false;
}

// What the child counts in a scene is what the trace shows: every drag begins
// with a press on its fruit, every landed one ends with the drag component
// removed, and the one tap that hit is the next button's. A wide scatter
// makes it miss often; it keeps trying until the stage moves on.
TEST(ChildPlayer, CountsWhatItTriedAndHitAsTheTraceShowsThem) {
    for (double scatter : {app::ChildHand::kScatter, 1.2}) {
        SCOPED_TRACE(scatter);
        Stage s(1);
        app::Autoplay child(s.h.engine(), 1, app::ChildHand(s.h.engine().config().seed, scatter));
        ASSERT_TRUE(playToNextScene(s, child, 600)) << child.stuck().value_or("");
        const double length = s.since();
        child.beforeStep();  // it sees the next scene
        std::vector<app::SceneTally> tallies = child.tallies();
        ASSERT_EQ(tallies.size(), 2u);
        const app::SceneTally& t = tallies.front();
        EXPECT_EQ(t.index, 1);
        EXPECT_TRUE(t.left);
        int fruitPresses = 0;
        for (const auto& ev : s.h.eventsOfType("press")) fruitPresses += isFruit(ev.fields["name"].get<std::string>());
        // Every drag presses its fruit; a tap beside the next button may press one too.
        EXPECT_LE(t.dragsTried, fruitPresses);
        EXPECT_LE(fruitPresses - t.dragsTried, t.tapsTried - t.tapsHit);
        EXPECT_EQ(t.dragsLanded, 12);
        EXPECT_EQ(t.dragsLanded, s.count("component", {{"type", "Drag"}, {"action", "removed"}}));
        EXPECT_EQ(t.tapsHit, 1);
        EXPECT_GE(t.tapsTried, t.tapsHit);
        EXPECT_GT(t.paused, 0);
        EXPECT_NEAR(t.end - t.start, length, 0.02);
        if (scatter > 1) {
            EXPECT_LT(t.dragsLanded, t.dragsTried) << "a wide scatter misses";
        }
    }
}

}  // namespace
