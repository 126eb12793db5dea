// Engine frame cost: a scene of 200 objects with 100 running tweens and 20
// running timed sequences, stepped at 60 Hz. Prints simulated seconds per
// wall second (the game needs at least 2000 for fast headless QA runs).
//
//   cmake --build build --target engine_bench && build/bench/engine_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/script/script.h"

namespace {

// Times a fixed, made-up scene in the engine alone, without drawing. For each run, runOnce makes a
// fresh engine, has buildScene fill it, steps it kFrames times under the clock and checks that the
// tweens and sequences are still running. main repeats this, sorts the times and reports best,
// median and worst; the median decides the exit code.
constexpr int kObjects = 200;
// The long tweens run on obj0 to obj99, and the sequences use obj150 to obj169, so the two loads
// do not meet on one object and kObjects must be at least 170.
constexpr int kTweens = 100;
constexpr int kSequences = 20;
// 600 steps at 60 Hz are 10 simulated seconds.
constexpr int kFrames = 600;

class BenchPlatform : public engine::Platform {
public:
    void openUrl(const std::string&) override {}
    std::string applicationId() const override { return "bench.jamfactory"; }
    std::filesystem::path preferencesDir() const override { return {}; }
};

// A stage-like script: its sequences blink sprites, look objects up by name
// and start short tweens, as the stages' choreography does.
class BenchStage : public engine::Script {
public:
    BenchStage() {
        exposeSequence("blink", [this] { return blink(0); });
    }
    std::string_view typeName() const override { return "BenchStage"; }
    void start() override {
        for (int i = 0; i < kSequences; ++i) startSequence("blink", blink(i));
    }

private:
    // Loops without end, so every sequence should still be running when runOnce counts them. One
    // round waits 0.3 s for i = 0 and 0.49 s for i = 19, so the sequences drift apart instead of
    // all waking in the same frame.
    engine::Sequence blink(int i) {
        std::string name = "obj" + std::to_string(150 + i);
        for (;;) {
            hide(name);
            co_await engine::wait(0.1 + 0.01 * i);
            show(name);
            scale(name, {.x = 1.1f, .y = 1.1f}, {.time = 0.2, .ease = engine::Ease::OutSine});
            co_await engine::wait(0.2);
        }
    }
};

engine::Ease curveFor(int i) {
    static constexpr engine::Ease kCurves[] = {engine::Ease::Linear,    engine::Ease::OutElastic, engine::Ease::InElastic,
                                               engine::Ease::OutBounce, engine::Ease::OutSine,    engine::Ease::OutExpo};
    return kCurves[i % 6];
}

void buildScene(engine::Engine& e) {
    engine::Scene& scene = e.startEmptyScene(1, "BenchStage");
    std::vector<engine::Object*> roots;
    // Object 0 is a root, so roots is not empty when a child asks for its last element.
    for (int i = 0; i < kObjects; ++i) {
        // Every tenth object is a root; the others hang under the last root, as baskets carry fruit.
        engine::Object* parent = i % 10 == 0 ? nullptr : roots.back();
        engine::Object& o = scene.create("obj" + std::to_string(i), i % 2 ? "even" : "odd", parent);
        // i / 20 is a whole-number division on purpose: it gives the row in a grid of 20 columns.
        // Object 47 lands in column 7, row 2, at (-1.5, -1.8) from its parent.
        o.setLocalPosition({static_cast<float>(i % 20) * 0.5f - 5, static_cast<float>(i / 20) * 0.6f - 3, 0});
        o.setSprite({"apple", {0.6f, 0.6f}, {0.5f, 0.5f}}, engine::kShown, i % 7);
        if (i % 4 == 0) o.setCollider({.size = {0.6f, 0.6f}});
        if (!parent) roots.push_back(&o);
    }
    scene.create("BenchStage").addComponent<BenchStage>();
    for (int i = 0; i < kTweens; ++i) {
        engine::Object& o = scene.find("obj" + std::to_string(i));
        // Ping-pong keeps these tweens going for the whole run, and times from 0.5 to 1.49 s
        // spread out their turning points.
        engine::TweenOptions opt{.time = 0.5 + 0.01 * i, .ease = curveFor(i), .loop = engine::LoopType::PingPong};
        switch (i % 4) {
            case 0: e.tweens().move(o, {.y = 1}, opt); break;
            case 1: e.tweens().scale(o, {.x = 1.1f, .y = 1.1f}, opt); break;
            // Has no loop, so it must outlast the run by length: 1500 at a speed of 70 takes about
            // 21 s, against 10 simulated.
            case 2: e.tweens().rotate(o, {.z = -1500}, {.speed = 70, .ease = engine::Ease::Linear}); break;
            case 3: e.tweens().move(o, {.x = 2}, {.time = opt.time, .ease = opt.ease, .loop = opt.loop, .space = engine::Space::Local}); break;
        }
    }
}

double runOnce() {
    BenchPlatform platform;
    engine::Engine e(engine::EngineConfig{}, platform);
    buildScene(e);
    // The clock starts after the scene is built, so set-up is not counted.
    auto begin = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) e.step();
    auto end = std::chrono::steady_clock::now();
    // Lost work would make the run look fast, so it ends the program instead. Tweens may exceed
    // kTweens, because the sequences add short ones; sequences must match exactly.
    if (e.tweens().size() < kTweens || e.scheduler().runningSequences() != kSequences) {
        std::fprintf(stderr, "bench scene lost work: %zu tweens, %zu sequences\n", e.tweens().size(),
                     e.scheduler().runningSequences());
        std::exit(1);
    }
    return std::chrono::duration<double>(end - begin).count();
}

}  // namespace

int main(int argc, char** argv) {
    // At least one run, also when the argument is not a number, so the vector is not empty below.
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<double> seconds;
    for (int r = 0; r < runs; ++r) seconds.push_back(runOnce());
    std::sort(seconds.begin(), seconds.end());
    double simulated = kFrames / 60.0;
    // With an even count this takes the upper of the two middle times: the 11th of 20.
    double median = seconds[seconds.size() / 2];
    std::printf("engine frame benchmark: %d objects, %d tweens, %d sequences, %d frames, %d runs\n", kObjects,
                kTweens, kSequences, kFrames, runs);
    std::printf("%-8s %14s %16s %22s\n", "", "wall ms/run", "us per frame", "simulated s / wall s");
    auto row = [&](const char* label, double s) {
        // For s = 0.004 this prints 4 ms a run, 6.67 us a frame and 10 / 0.004 = 2500 simulated
        // seconds per second.
        std::printf("%-8s %14.3f %16.2f %22.0f\n", label, s * 1e3, s / kFrames * 1e6, simulated / s);
    };
    row("best", seconds.front());
    row("median", median);
    row("worst", seconds.back());
    // Succeeds when the median run takes 5 ms or less, as 10 / 0.005 = 2000.
    return simulated / median >= 2000 ? 0 : 1;
}
