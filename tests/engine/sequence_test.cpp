#include "tests/engine/core_fixture.h"

namespace {

using engine::Sequence;
using engine::until;
using engine::wait;
using jftest::Mark;

// Timed sequences in the shapes the stages use them.
class Choreo : public jftest::Probe {
public:
    Choreo() {
        marksHooks = false;
        exposeSequence("blink", [this]() -> Sequence { return blink(); });
        exposeSequence("loop1", [this]() -> Sequence { return flip("loop1"); });
        exposeSequence("loop2", [this]() -> Sequence { return flip("loop2"); });
        exposeSequence("mixer", [this]() -> Sequence { return mixer(); });
        exposeSequence("selfStop", [this]() -> Sequence { return selfStop(); });
        exposeSequence("ghostly", [this]() -> Sequence { return ghostly(); });
    }
    std::string_view typeName() const override { return "Choreo"; }

    Sequence waitFor(double seconds) {
        mark("begin");
        co_await wait(seconds);
        mark("resumed");
    }
    // Off and on, then a new sequence of its own name takes over.
    Sequence blink() {
        mark("off");
        co_await wait(0.25);
        mark("on");
        co_await wait(0.25);
        if (++blinks < 4) startSequence("blink");
    }
    Sequence flip(std::string name) {
        for (;;) {
            mark(name);
            co_await wait(0.2);
        }
    }
    // Starts one more flip every round, then stops them all at once.
    Sequence mixer() {
        for (int round = 0; round < 5; ++round) {
            co_await wait(0.2);
            startSequence("loop1");
        }
        stopSequences("loop1");
        mark("mixed");
    }
    // Waits for a condition, as the jar stages wait for their count.
    Sequence untilCount(int target) {
        mark("waiting");
        co_await until([this, target] { return counter == target; });
        mark("seen");
    }
    Sequence untilGhost() {
        co_await until([this] { return find("ghost").name().empty(); });
        mark("never");
    }
    Sequence selfStop() {
        mark("a");
        stopSequences("selfStop");
        mark("b");
        co_await wait(0.1);
        mark("never");
    }
    Sequence ghostly() {
        mark("haunt");
        co_await wait(0.1);
        find("ghost");
        mark("never");
    }
    int blinks = 0;
    int counter = 0;
};

class SequenceTest : public jftest::EngineTest {
protected:
    int count(std::string_view what) const {
        int n = 0;
        for (const Mark& m : choreo.marks) n += m.what == what;
        return n;
    }
    std::vector<std::uint64_t> framesOf(std::string_view what) const {
        std::vector<std::uint64_t> out;
        for (const Mark& m : choreo.marks)
            if (m.what == what) out.push_back(m.frame);
        return out;
    }
    Choreo& choreo = scene.create("Stage").addComponent<Choreo>();
};

// A wait resumes on the first frame whose time has reached it, float steps that
// fall a hair short included; a wait of 0 resumes on the next frame.
TEST_F(SequenceTest, WaitResumesOnTheFrameTheTimeIsReached) {
    struct Case {
        float dt;
        double seconds;
        int steps;
    } cases[] = {
        {1.0f / 60, 2.5, 150}, {1.0f / 60, 0, 1},  {1.0f / 60, 1.0 / 60, 1}, {1.0f / 60, 0.2, 12},
        {1.0f / 60, 0.21, 13}, {0.9f, 0.9, 1},     {0.5f, 0.7, 2},           {0.1f, 0.3, 3},
    };
    for (const Case& c : cases) {
        choreo.marks.clear();
        choreo.startSequence("wait", choreo.waitFor(c.seconds));
        ASSERT_EQ(choreo.names(), std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
        int n = 0;
        while (count("resumed") == 0 && n < 1000) {
            engine.step(c.dt);
            ++n;
        }
        EXPECT_EQ(n, c.steps) << "dt " << c.dt << ", wait " << c.seconds;
    }
}

TEST_F(SequenceTest, DelayedCallsAtExactTimes) {
    choreo.invoke("ping", 1);
    choreo.invoke("pong", 0);
    choreo.invoke("done", 2.5);
    advance(3);
    EXPECT_EQ(choreo.marks, (std::vector<Mark>{{"pong", 1}, {"ping", 60}, {"done", 150}}));
}

// Calls due in the same frame run in order of due time, then of scheduling.
TEST_F(SequenceTest, SameFrameOrder) {
    choreo.invoke("pong", 0.5);
    choreo.invoke("ping", 0.49);
    choreo.invoke("done", 0.5);
    advance(1);
    EXPECT_EQ(choreo.marks, (std::vector<Mark>{{"ping", 30}, {"pong", 30}, {"done", 30}}));
}

TEST_F(SequenceTest, DelayedCallsByName) {
    // A call scheduled by a call of this frame waits for a later frame, even with no delay.
    choreo.expose("again", [this] {
        choreo.mark("again");
        choreo.invoke("ping", 0);
    });
    choreo.invoke("again", 0.5);
    // A delayed call may name a sequence: it starts one.
    choreo.invoke("blink", 1);
    // An unknown operation is reported by name when due.
    choreo.invoke("nosuch", 0.25);
    advance(1.1);
    EXPECT_EQ(choreo.frameOf("again"), 30u);
    EXPECT_EQ(choreo.frameOf("ping"), 31u);
    EXPECT_EQ(choreo.frameOf("off"), 60u);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("nosuch"), std::string::npos);
    EXPECT_NEAR(engine.events().ofType("error")[0].t, 0.25, 1e-6);
}

TEST_F(SequenceTest, RestartsItselfByName) {
    choreo.startSequence("blink");
    for (int i = 0; i < 150; ++i) {
        engine.step();
        EXPECT_LE(engine.scheduler().running(choreo, "blink"), 1);
    }
    EXPECT_EQ(framesOf("off"), (std::vector<std::uint64_t>{0, 30, 60, 90}));
    EXPECT_EQ(framesOf("on"), (std::vector<std::uint64_t>{15, 45, 75, 105}));
    EXPECT_EQ(engine.scheduler().running(choreo, "blink"), 0);
}

TEST_F(SequenceTest, StopEveryRunningOneOfAName) {
    choreo.startSequence("loop2");
    choreo.startSequence("mixer");
    advance(1);
    EXPECT_EQ(choreo.frameOf("mixed"), 60u);
    EXPECT_EQ(engine.scheduler().running(choreo, "loop1"), 0);
    // Flips started at 0.2, 0.4, 0.6, 0.8 and 1.0 s, each flipping every 0.2 s until the stop at 1.0 s.
    int flips = count("loop1");
    EXPECT_EQ(flips, 5 + 4 + 3 + 2 + 1);
    advance(1);
    EXPECT_EQ(count("loop1"), flips);
    EXPECT_EQ(engine.scheduler().running(choreo, "loop2"), 1) << "another name runs on";
    EXPECT_EQ(count("loop2"), 11);
}

TEST_F(SequenceTest, StoppingItselfIsSafe) {
    choreo.startSequence("selfStop");
    advance(1);
    EXPECT_EQ(choreo.names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(engine.scheduler().runningSequences(), 0u);
}

TEST_F(SequenceTest, MissingObjectEndsTheSequenceWithOneError) {
    choreo.startSequence("ghostly");
    choreo.startSequence("loop2");
    advance(1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Choreo.ghostly"), std::string::npos);
    EXPECT_NE(errors()[0].find("\"ghost\""), std::string::npos);
    EXPECT_EQ(count("never"), 0);
    EXPECT_EQ(engine.scheduler().running(choreo, "ghostly"), 0);
    EXPECT_EQ(count("loop2"), 6);
}

TEST_F(SequenceTest, MissingObjectStopsAnOperationAtThatStep) {
    choreo.call("needsGhost");
    choreo.invoke("needsGhost", 0.5);
    advance(1);
    EXPECT_EQ(choreo.names(), (std::vector<std::string>{"before", "before"}));
    ASSERT_EQ(errors().size(), 2u);
    for (const std::string& e : errors()) {
        EXPECT_NE(e.find("Choreo.needsGhost"), std::string::npos) << e;
        EXPECT_NE(e.find("\"ghost\""), std::string::npos) << e;
    }
}

// Leaving the scene ends its sequences, delayed calls and tweens; even a kept
// object's script loses what it had scheduled.
TEST_F(SequenceTest, EverythingEndsWithTheScene) {
    engine::Object& keeper = scene.create("keeper");
    keeper.keepAcrossLoads();
    auto& kept = keeper.addComponent<Choreo>();
    choreo.startSequence("loop2");
    choreo.invoke("ping", 1);
    kept.invoke("ping", 1);
    kept.startSequence("blink");
    engine::Object& box = scene.create("box");
    engine.tweens().move(box, {.x = 1}, {.onComplete = "done", .receiver = &choreo.object()});
    engine.tweens().move(keeper, {.x = 1});
    advance(0.5);

    engine::Scene& next = engine.startEmptyScene(2, "Next");
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
    EXPECT_EQ(engine.scheduler().runningSequences(), 0u);
    EXPECT_EQ(engine.tweens().size(), 0u);
    ASSERT_EQ(next.tryFind("keeper"), &keeper);
    EXPECT_EQ(next.tryFind("box"), nullptr);
    float x = keeper.position().x;
    std::size_t keptMarks = kept.marks.size();
    advance(2);
    EXPECT_EQ(kept.marks.size(), keptMarks);
    EXPECT_EQ(keeper.position().x, x);
}

// A script whose object is destroyed loses its sequences and calls with it.
TEST_F(SequenceTest, DestroyedScriptObject) {
    engine::Object& doomed = scene.create("doomed");
    auto& script = doomed.addComponent<Choreo>();
    script.startSequence("loop1");
    script.invoke("ping", 1);
    advance(0.5);
    scene.destroy(doomed);
    steps(1);
    EXPECT_EQ(engine.scheduler().runningSequences(), 0u);
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
    advance(1);
}

}  // namespace

namespace {

// A wait for a condition goes on at once when it already holds, and otherwise
// in the first frame whose pass sees it hold: never later, never in the frame
// the wait began.
TEST_F(SequenceTest, UntilResumesInTheFrameThatSeesItsCondition) {
    struct Case {
        int target;
        int setAtFrame;  // the counter reaches the target before this frame's pass; -1: already there
        std::vector<std::uint64_t> seen;
    } cases[] = {{0, -1, {0}}, {3, 1, {1}}, {3, 40, {40}}, {3, 1000, {}}};
    for (const Case& c : cases) {
        choreo.marks.clear();
        choreo.counter = c.setAtFrame < 0 ? c.target : 0;
        const std::uint64_t start = engine.frame();
        choreo.startSequence("until", choreo.untilCount(c.target));
        for (int i = 0; i < 120; ++i) {
            if (static_cast<int>(engine.frame() - start) + 1 == c.setAtFrame) choreo.counter = c.target;
            engine.step();
        }
        std::vector<std::uint64_t> seen;
        for (std::uint64_t f : framesOf("seen")) seen.push_back(f - start);
        EXPECT_EQ(seen, c.seen) << "target " << c.target << " set at frame " << c.setAtFrame;
        choreo.stopSequences("until");
    }
}

TEST_F(SequenceTest, UntilOnAStoppedSequenceOrAFaultyConditionNeverResumes) {
    choreo.startSequence("until", choreo.untilCount(1));
    choreo.stopSequences("until");
    choreo.counter = 1;
    advance(0.5);
    EXPECT_EQ(count("seen"), 0);
    choreo.startSequence("ghostly-until", choreo.untilGhost());
    advance(0.5);
    EXPECT_EQ(count("never"), 0);
    ASSERT_EQ(errors().size(), 1u) << "one error for the missing object, then the sequence is gone";
    EXPECT_NE(errors()[0].find("ghost"), std::string::npos);
    EXPECT_EQ(engine.scheduler().runningSequences(), 0u);
}

}  // namespace
