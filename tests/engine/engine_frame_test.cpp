#include "tests/engine/core_fixture.h"
#include "tests/engine/loader_fixture.h"

namespace {

using engine::Object;
using engine::Sequence;

// Writes what it sees into one log shared by several components, so the order across them shows.
class Witness : public engine::Script {
public:
    using Log = std::shared_ptr<std::vector<std::string>>;
    Witness(std::string label, Log log) : label_(std::move(label)), log_(std::move(log)) {
        for (const char* op : {"call", "tweenDone"}) expose(op, [this, op] { note(op); });
    }
    ~Witness() override { note("deleted"); }
    std::string_view typeName() const override { return "Witness"; }
    void awake() override {
        note("awake");
        if (onAwake) onAwake();
    }
    void start() override {
        note("start");
        if (onStart) onStart();
    }
    void update() override {
        note("update");
        if (auto f = onUpdate) f();
    }
    void note(std::string_view what) { log_->push_back(label_ + "." + std::string(what)); }
    Sequence resumeOnce() {
        co_await engine::wait(0);
        note("sequence");
    }

    std::function<void()> onAwake, onStart, onUpdate;

private:
    std::string label_;
    Log log_;  // shared: a witness may outlive the test body and note its deletion
};

class EngineFrameTest : public jftest::EngineTest {
protected:
    Witness::Log log = std::make_shared<std::vector<std::string>>();
};

// Within one frame: starts, updates, due calls and sequences, tweens, then removals.
TEST_F(EngineFrameTest, FrameOrder) {
    Object& o = scene.create("Stage");
    auto& w = o.addComponent<Witness>("w", log);
    auto& doomed = o.addComponent<Witness>("doomed", log);
    w.onUpdate = [&] {
        o.removeComponent(doomed);
        w.onUpdate = nullptr;
    };
    w.startSequence("once", w.resumeOnce());
    w.invoke("call", 0);
    engine.tweens().move(o, {.x = 1}, {.time = 1.0 / 60, .onComplete = "tweenDone"});
    engine.step();
    EXPECT_EQ(*log, (std::vector<std::string>{"w.awake", "doomed.awake", "w.start", "doomed.start", "w.update",
                                             "w.sequence", "w.call", "w.tweenDone", "doomed.deleted"}));
}

// Components built with their scene all awake before any of them starts, and start
// before the first frame; one added by a hook awakes at once.
TEST_F(EngineFrameTest, AwakeBeforeAnyStart) {
    engine.onSceneLoaded([this](engine::Scene& next) {
        if (next.index() != 2) return;
        auto& a = next.create("a").addComponent<Witness>("a", log);
        next.create("b").addComponent<Witness>("b", log);
        a.onAwake = [this, &a] { a.object().addComponent<Witness>("late", log); };
        EXPECT_TRUE(log->empty()) << "nothing awakes while the scene is being built";
    });
    engine.startEmptyScene(2, "Next");
    EXPECT_EQ(*log, (std::vector<std::string>{"a.awake", "late.awake", "b.awake"}));
    log->clear();
    engine.step();
    EXPECT_EQ(*log, (std::vector<std::string>{"a.start", "late.start", "b.start", "a.update", "late.update", "b.update"}));
}

// A component added during a frame starts before the next frame's updates; one added by a
// start starts in the same pass.
TEST_F(EngineFrameTest, AddedAtRunTime) {
    Object& o = scene.create("o");
    auto& host = o.addComponent<Witness>("host", log);
    engine.step();
    log->clear();
    host.onUpdate = [&] {
        auto& added = o.addComponent<Witness>("added", log);
        added.onStart = [&] { o.addComponent<Witness>("chained", log); };
        host.onUpdate = nullptr;
    };
    engine.step();
    EXPECT_EQ(*log, (std::vector<std::string>{"host.update", "added.awake"}));
    log->clear();
    engine.step();
    EXPECT_EQ(*log, (std::vector<std::string>{"added.start", "chained.awake", "chained.start", "host.update",
                                             "added.update", "chained.update"}));
    auto events = engine.events().ofType("component");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].fields["object"], "o");
    EXPECT_EQ(events[1].fields["type"], "Witness");
    EXPECT_EQ(events[1].fields["action"], "added");
}

// Objects kept across a load survive with their subtree and are not awoken again; a kept
// child of a parent left behind becomes a root where it stands.
TEST_F(EngineFrameTest, KeptObjectsSurviveALoad) {
    Object& music = scene.create("music");
    music.addComponent<Witness>("music", log);
    Object& note = scene.create("note", "", &music);
    Object& holder = scene.create("holder");
    holder.setPosition({2, 0, 0});
    Object& kid = scene.create("kid", "", &holder);
    kid.setLocalPosition({1, 1, 0});
    music.keepAcrossLoads();
    kid.keepAcrossLoads();
    engine.step();
    log->clear();

    engine::Scene& next = engine.startEmptyScene(3, "Third");
    EXPECT_EQ(next.tryFind("music"), &music);
    EXPECT_EQ(next.tryFind("note"), &note);
    EXPECT_EQ(note.parent(), &music);
    EXPECT_EQ(next.tryFind("holder"), nullptr);
    ASSERT_EQ(next.tryFind("kid"), &kid);
    EXPECT_EQ(kid.parent(), nullptr);
    jftest::expectNear(kid.position(), {3, 1, 0});
    EXPECT_EQ(&music.scene(), &next);
    engine.step();
    EXPECT_EQ(*log, (std::vector<std::string>{"music.update"}));
    auto scenes = engine.events().ofType("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].fields["index"], 3);
    EXPECT_EQ(scenes[1].fields["script"], "Third");
}

// A load asked for during a frame happens after the rest of that frame; a scene that
// is not in the list is reported and the current one stays.
TEST_F(EngineFrameTest, LoadOfAnUnknownSceneKeepsTheCurrentOne) {
    Object& o = scene.create("o");
    auto& w = o.addComponent<Witness>("w", log);
    w.onUpdate = [&] {
        w.loadScene(42);
        w.onUpdate = nullptr;
    };
    w.invoke("call", 0);
    engine.step();
    EXPECT_EQ(log->back(), "w.call");
    EXPECT_EQ(&engine.scene(), &scene);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("42"), std::string::npos);
}

TEST_F(EngineFrameTest, FaultsInHooksBecomeErrorEvents) {
    Object& o = scene.create("o");
    auto& w = o.addComponent<Witness>("w", log);
    w.onStart = [&] { w.find("missing"); };
    w.onUpdate = [&] { throw std::runtime_error("bad data"); };
    steps(2);
    std::vector<std::string> expected{"Witness.start: no object \"missing\" in the scene",
                                      "Witness.update: bad data", "Witness.update: bad data"};
    EXPECT_EQ(errors(), expected);
    auto first = engine.events().ofType("error")[0];
    EXPECT_NEAR(first.t, 1.0 / 60, 1e-9);
}

TEST_F(EngineFrameTest, ClockAndPause) {
    steps(30);
    EXPECT_EQ(engine.frame(), 30u);
    EXPECT_NEAR(engine.time(), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(engine.deltaTime(), 1.0f / 60);
    engine.setPaused(true);
    Object& o = scene.create("o");
    o.addComponent<Witness>("w", log);
    steps(10);
    EXPECT_EQ(engine.frame(), 30u);
    EXPECT_EQ(*log, (std::vector<std::string>{"w.awake"}));
    engine.setPaused(false);
    engine.step();
    EXPECT_EQ(engine.frame(), 31u);
}

// Notes the game time at which its operations run.
class Clocked : public engine::Script {
public:
    Clocked() {
        for (const char* op : {"call", "tweenDone", "sequence"}) expose(op, [this, op] { ran.emplace_back(op, engine().time()); });
    }
    std::string_view typeName() const override { return "Clocked"; }
    void update() override { ++updates; }
    Sequence twoWaits() {
        co_await engine::wait(0.5);
        co_await engine::wait(0.5);
        call("sequence");
    }
    std::vector<std::pair<std::string, double>> ran;
    int updates = 0;
};

// Under a full-screen card the game stands still: no updates, delayed calls,
// sequences, tweens or falling; the game's clock waits while the run's goes on.
// When the card closes (here by itself), everything goes on from where it was,
// at the same game times as if it had never shown.
TEST(EngineUnderACard, TheGameStandsStillAndGoesOnWhereItWas) {
    struct Run {
        std::vector<std::pair<std::string, double>> ran;
        std::uint64_t pausedFrames = 0;
    };
    auto play = [](bool card) {
        jftest::NullPlatform platform;
        engine::Engine engine{engine::EngineConfig{}, platform};
        engine::Scene& scene = engine.startEmptyScene(1, "Stage");
        Object& o = scene.create("o");
        auto& c = o.addComponent<Clocked>();
        Object& faller = scene.create("faller");
        engine.physics().addFallingBody(faller);
        engine.step();
        c.invoke("call", 1);
        c.startSequence("twoWaits", c.twoWaits());
        engine.tweens().move(o, {.x = 1}, {.time = 1, .ease = engine::Ease::Linear, .onComplete = "tweenDone"});
        for (int i = 0; i < 30; ++i) engine.step();
        if (card) {
            const double time = engine.time(), run = engine.runTime();
            const float x = o.position().x, y = faller.position().y;
            const int updates = c.updates;
            engine.overlays().show({.id = "card", .closableAt = run + 2, .closesAt = run + 3});
            for (int i = 0; i < 120; ++i) engine.step();
            EXPECT_DOUBLE_EQ(engine.time(), time);
            EXPECT_NEAR(engine.runTime(), run + 2, 1e-6);
            EXPECT_EQ(engine.pausedFrames(), 120u);
            EXPECT_EQ(engine.gameFrames(), engine.frame() - 120);
            EXPECT_FLOAT_EQ(o.position().x, x);
            EXPECT_FLOAT_EQ(faller.position().y, y);
            EXPECT_EQ(c.updates, updates);
            EXPECT_TRUE(c.ran.empty());
            while (engine.overlays().blocking()) engine.step();
            EXPECT_NEAR(engine.runTime(), run + 3, 1.5 / 60) << "it closed itself at its time";
            EXPECT_LT(faller.position().y, y) << "it falls again";
        }
        for (int i = 0; i < 60; ++i) engine.step();
        EXPECT_NEAR(o.position().x, 1, 1e-5);
        return Run{c.ran, engine.pausedFrames()};
    };
    Run plain = play(false), covered = play(true);
    EXPECT_EQ(plain.pausedFrames, 0u);
    EXPECT_NEAR(double(covered.pausedFrames), 180, 1);
    ASSERT_EQ(covered.ran.size(), 3u);
    EXPECT_EQ(covered.ran, plain.ran) << "the same operations at the same game times";
}

// Makes a delay or a wait of 0 from one part of a frame: marks "made" where it
// makes it, and "ran" where what it delayed runs.
class ZeroDelay : public jftest::Probe {
public:
    ZeroDelay() {
        marksHooks = false;
        expose("relay", [this] { delayNow(); });
        expose("ran", [this] { mark("ran"); });
    }
    std::string_view typeName() const override { return "ZeroDelay"; }
    void start() override {
        if (onStart) onStart();
    }
    void delayNow() {
        mark("made");
        invoke("ran", 0);
    }
    Sequence waitNow() {
        mark("made");
        co_await engine::wait(0);
        mark("ran");
    }
    // Made by a sequence the scheduler has just resumed.
    Sequence waitAgain() {
        co_await engine::wait(0);
        mark("made");
        co_await engine::wait(0);
        mark("ran");
    }
    std::function<void()> onStart;
};

// A delay or wait of 0 made during a frame runs in the next frame, never in the
// frame that made it, from whichever part of the frame it is made.
TEST_F(EngineFrameTest, ZeroDelayOrWaitMeansTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(ZeroDelay&, Object&)> arm;
    };
    auto onFirstUpdate = [](ZeroDelay& z, std::function<void()> act) {
        z.onUpdate = [&z, act] {
            z.onUpdate = nullptr;
            act();
        };
    };
    const Case cases[] = {
        {"delay made in start", [](ZeroDelay& z, Object&) { z.onStart = [&z] { z.delayNow(); }; }},
        {"delay made in an update", [&](ZeroDelay& z, Object&) { onFirstUpdate(z, [&z] { z.delayNow(); }); }},
        {"wait made in an update",
         [&](ZeroDelay& z, Object&) { onFirstUpdate(z, [&z] { z.startSequence("w", z.waitNow()); }); }},
        {"delay made by a delayed call", [&](ZeroDelay& z, Object&) { onFirstUpdate(z, [&z] { z.invoke("relay", 0); }); }},
        {"wait made by a resumed sequence",
         [&](ZeroDelay& z, Object&) { onFirstUpdate(z, [&z] { z.startSequence("w", z.waitAgain()); }); }},
        {"delay made when a tween completes", [&](ZeroDelay& z, Object& o) {
             onFirstUpdate(z, [this, &o] { engine.tweens().move(o, {.x = 1}, {.time = 1.0 / 60, .onComplete = "relay"}); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& o = scene.create(c.what);
        auto& z = o.addComponent<ZeroDelay>();
        c.arm(z, o);
        steps(6);
        ASSERT_EQ(z.names(), (std::vector<std::string>{"made", "ran"}));
        EXPECT_EQ(z.frameOf("ran"), z.frameOf("made") + 1);
        scene.destroy(o);
        engine.step();
    }
}

}  // namespace

namespace {

// A load asked for during a frame replaces the scene only after the rest of that
// frame has run in the old one; what the old scene still had pending never runs.
TEST(EngineLoad, HappensAtTheEndOfTheFrame) {
    jftest::NullPlatform platform;
    engine::Engine engine({.assetsDir = fixture::assetsDir(), .settingKeys = fixture::settingKeys(), .keepEvents = true},
                          platform);
    auto log = std::make_shared<std::vector<std::string>>();
    engine::Scene& first = engine.startEmptyScene(0, "Stage");
    Object& stage = first.create("Stage");
    auto& w = stage.addComponent<Witness>("w", log);
    engine.step();
    w.onUpdate = [&] {
        w.loadScene(1);
        w.onUpdate = nullptr;
    };
    w.invoke("call", 0);
    w.invoke("call", 0.5);
    engine.tweens().move(stage, {.x = 1}, {.time = 1.0 / 60, .onComplete = "tweenDone"});
    engine.step();
    EXPECT_EQ(*log, (std::vector<std::string>{"w.awake", "w.start", "w.update", "w.update", "w.call", "w.tweenDone",
                                             "w.deleted"}));
    EXPECT_EQ(engine.scene().index(), 1);
    EXPECT_NE(engine.scene().tryFind("floor"), nullptr);
    EXPECT_EQ(engine.scene().tryFind("Stage"), nullptr);
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
    auto scenes = engine.events().ofType("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_NEAR(scenes[1].t, 2.0 / 60, 1e-6);
}

}  // namespace

namespace {

// A gated load waits while its scene's files are not there and happens at the
// end of the first frame the gate lets it through; the old scene plays on meanwhile.
TEST(EngineLoad, WaitsForItsGate) {
    jftest::NullPlatform platform;
    engine::Engine engine({.assetsDir = std::filesystem::path(JF_TEST_DATA) / "assets", .keepEvents = true}, platform);
    bool arrived = false;
    std::vector<int> asked;
    engine.setLoadGate([&](int index) {
        asked.push_back(index);
        return arrived;
    });
    engine.startEmptyScene(0, "Stage").create("Stage");
    engine.requestLoad(1);
    for (int i = 0; i < 5; ++i) engine.step();
    EXPECT_EQ(engine.scene().index(), 0);
    EXPECT_EQ(asked, std::vector<int>(5, 1));
    arrived = true;
    engine.step();
    EXPECT_EQ(engine.scene().index(), 1);
    engine.step();
    EXPECT_EQ(asked.size(), 6u) << "nothing pending: the gate is not asked";
}

}  // namespace
