// The child player (`--autoplay child`): its hand's draws, what it counts in
// a scene against what the trace shows, and whole games at three seeds, where
// every stage must let a young child's hands through (docs/qa-runner.md).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/autoplay/autoplay.h"
#include "app/autoplay/child_hand.h"
#include "game/shell/grown_up_check.h"
#include "tests/game/stage_fixture.h"

namespace {

namespace fs = std::filesystem;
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

// A button too small for any finger: the child tries it again and again,
// and says it is stuck only after kChildMaxMisses tries in a row miss.
TEST(ChildPlayer, KeepsTryingAMissedTargetAndIsStuckOnlyAfterTwentyMissesInARow) {
    Stage s(1);
    engine::Scene& scene = s.h.engine().startEmptyScene(6, "Nothing");
    engine::Object& speck = scene.create("speck");
    speck.setSprite({.name = "speck", .size = {0.01f, 0.01f}}, {1, 1, 1, 1}, 0);
    speck.setCollider({.size = {0.01f, 0.01f}});
    speck.setButton({.onTap = "nothing"});
    app::Autoplay child(s.h.engine(), 1, app::ChildHand(s.h.engine().config().seed));
    EXPECT_FALSE(playToNextScene(s, child, 200));
    ASSERT_TRUE(child.stuck());
    EXPECT_NE(child.stuck()->find("20 tries in a row missed, the last at \"speck\""), std::string::npos) << *child.stuck();
    const app::SceneTally t = child.tallies().back();
    EXPECT_EQ(t.tapsTried, app::Autoplay::kChildMaxMisses);
    EXPECT_EQ(t.tapsHit, 0);
    EXPECT_GT(s.since(), app::Autoplay::kChildMaxMisses * app::ChildHand::kMinPause) << "it paused between tries";
}

// A grown-up's question whose right number lies all around its close button,
// and a hand that slips far: the child taps beside the close button again and
// again, and never answers.
TEST(ChildPlayer, NeverPassesTheGrownUpCheck) {
    headless::HarnessConfig checked = stagetest::withGame();
    checked.settingOverrides.clear();  // the shipped settings: the check is on
    Stage s(1, checked);
    s.h.engine().startEmptyScene(6, "Nothing");
    constexpr double kFarScatter = 1;
    app::Autoplay child(s.h.engine(), 1, app::ChildHand(s.h.engine().config().seed, kFarScatter));
    int passed = 0, asked = 0;
    for (; asked < 30 && !child.stuck(); ++asked) {
        game::askGrownUp(s.h.engine(), "https://example.com", [&] { ++passed; });
        engine::Scene& scene = s.h.scene();
        ASSERT_TRUE(game::grownUpAsking(scene));
        // The close button is drawn after the answers, so it keeps its own middle; the right
        // number reaches twice as far.
        engine::Object& close = scene.find(game::kGrownUpClose);
        for (engine::Object* o : scene.objects())
            if (game::isRightAnswer(*o)) {
                o->setPosition(close.position());
                o->collider()->setSize(close.collider()->size() * 2);
            }
        for (int f = 0; f < 60 * 60 && game::grownUpAsking(scene) && !child.stuck(); ++f) {
            child.beforeStep();
            s.h.step();
        }
    }
    EXPECT_FALSE(child.stuck()) << child.stuck().value_or("");
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(s.count("gate", {{"action", "pass"}}), 0);
    EXPECT_EQ(s.count("gate", {{"action", "cancel"}}) + s.count("gate", {{"action", "fail"}}), asked);
    const app::SceneTally t = child.tallies().back();
    EXPECT_GT(t.tapsTried, t.tapsHit) << "some taps landed beside the close button";
}

// --- whole games -----------------------------------------------------------

struct PlayedGame {
    std::vector<nlohmann::ordered_json> trace;
    std::string stderrText;
};

PlayedGame readGame(const fs::path& trace, const fs::path& err) {
    PlayedGame r;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) r.trace.push_back(nlohmann::ordered_json::parse(line));
    std::ostringstream e;
    e << std::ifstream(err).rdbuf();
    r.stderrText = e.str();
    return r;
}

// Each scene's visits in order, with their lengths, from a trace's scene events.
std::map<int, std::vector<double>> sceneLengths(const PlayedGame& run) {
    std::map<int, std::vector<double>> out;
    const nlohmann::ordered_json* last = nullptr;
    for (const auto& e : run.trace) {
        if (e["event"] != "scene") continue;
        if (last) out[(*last)["index"].get<int>()].push_back(e["t"].get<double>() - (*last)["t"].get<double>());
        last = &e;
    }
    return out;
}

class ChildWholeGame : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("jf_child_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Three seeds, each a process playing the whole game kPasses times (home and
// replay in turn), as the child and as the exact player. In every stage, the
// closing scene and the menu the child lands at least 90% of its drags and
// hits at least 90% of its taps; no run gets stuck; and no stage takes it more than twice the exact
// player's time once its own pauses between actions are left out (the
// pauses alone are more than that in the busiest scenes: docs/benchmarks.md).
TEST_F(ChildWholeGame, EveryStageLetsAYoungChildThrough) {
    constexpr int kPasses = 7, kLastStage = 9, kMenu = 11;
    const std::vector<std::uint32_t> seeds{1, 2, 3};
    auto command = [&](std::uint32_t seed, bool child) {
        std::string name = (child ? "child" : "exact") + std::to_string(seed);
        return std::string("\"") + JF_BINARY + "\" --headless --assets \"" + JF_SOURCE_ASSETS + "\" --autoplay" +
               (child ? " child" : "") + " --seed " + std::to_string(seed) + " --passes " + std::to_string(kPasses) +
               " --trace \"" + (dir / (name + ".jsonl")).string() + "\" 2>\"" + (dir / (name + ".err")).string() + "\"";
    };
    std::vector<std::thread> runs;
    std::vector<int> codes(seeds.size() * 2, -1);
    for (std::size_t i = 0; i < seeds.size(); ++i)
        for (bool child : {false, true})
            runs.emplace_back([&, i, child] { codes[i * 2 + child] = std::system(command(seeds[i], child).c_str()); });
    for (std::thread& t : runs) t.join();
    for (int code : codes) EXPECT_EQ(code, 0);

    struct Figures { int dragsTried = 0, dragsLanded = 0, tapsTried = 0, tapsHit = 0, visits = 0; double worst = 0; };
    std::map<int, Figures> stages;
    for (std::uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        PlayedGame exact = readGame(dir / ("exact" + std::to_string(seed) + ".jsonl"), dir / ("exact" + std::to_string(seed) + ".err"));
        PlayedGame child = readGame(dir / ("child" + std::to_string(seed) + ".jsonl"), dir / ("child" + std::to_string(seed) + ".err"));
        ASSERT_FALSE(exact.trace.empty());
        ASSERT_GE(child.trace.size(), 2u);
        EXPECT_EQ(child.trace.back()["reason"], "finished") << child.trace.back().dump();
        for (const auto& e : exact.trace) EXPECT_NE(e["event"], "childStats") << "the exact player reports nothing";
        const nlohmann::ordered_json& stats = child.trace[child.trace.size() - 2];
        ASSERT_EQ(stats["event"], "childStats");
        EXPECT_EQ(stats["scatter"], app::ChildHand::kScatter);
        // The same figures on standard error, as one line.
        nlohmann::ordered_json fields = stats;
        fields.erase("t");
        fields.erase("event");
        EXPECT_NE(child.stderrText.find("[autoplay] childStats " + fields.dump()), std::string::npos) << child.stderrText;

        std::map<int, std::vector<double>> exactLengths = sceneLengths(exact);
        std::map<int, int> visit;
        for (const auto& s : stats["scenes"]) {
            const int index = s["index"].get<int>();
            if (index < 1) continue;
            Figures& f = stages[index];
            f.dragsTried += s["dragsTried"].get<int>();
            f.dragsLanded += s["dragsLanded"].get<int>();
            f.tapsTried += s["tapsTried"].get<int>();
            f.tapsHit += s["tapsHit"].get<int>();
            // Only a stage's time is held to the exact player's.
            if (index > kLastStage || !s["left"].get<bool>()) continue;
            const std::vector<double>& lengths = exactLengths[index];
            const int k = visit[index]++;
            ASSERT_LT(k, static_cast<int>(lengths.size())) << "scene " << index << ": more visits than the exact player's";
            ++f.visits;
            f.worst = std::max(f.worst, (s["seconds"].get<double>() - s["paused"].get<double>()) / lengths[k]);
        }
    }
    // The stages, the closing scene and the menu.
    for (int index = 1; index <= kMenu; ++index) {
        SCOPED_TRACE("scene " + std::to_string(index));
        const Figures& f = stages[index];
        EXPECT_GT(f.dragsTried + f.tapsTried, 0);
        EXPECT_GE(f.dragsLanded, 0.9 * f.dragsTried) << f.dragsLanded << " of " << f.dragsTried << " drags landed";
        EXPECT_GE(f.tapsHit, 0.9 * f.tapsTried) << f.tapsHit << " of " << f.tapsTried << " taps hit";
        if (index > kLastStage) continue;
        EXPECT_EQ(f.visits, static_cast<int>(seeds.size()) * kPasses);
        EXPECT_LE(f.worst, 2.0) << "the child's time less its pauses, over the exact player's";
    }
}

}  // namespace
