// Handles to objects, components, tweens and sequences: each finds its
// thing while it is there and nothing once it has gone, never a newcomer in
// its place; and sequences that await a tween go on when it ends.
#include <optional>

#include "tests/engine/core_fixture.h"

namespace {

using engine::Ease;
using engine::HandleId;
using engine::HandleTable;
using engine::Object;
using engine::ObjectRef;
using engine::Sequence;
using engine::SequenceHandle;
using engine::TweenHandle;

// A table that compared slots alone would pass the first checks and fail after the second add,
// when both handles carry the same slot number.
TEST(HandleTable, AFreedSlotUsedAgainDoesNotAnswerTheOldHandle) {
    int a = 1, b = 2;
    HandleTable<int> table;
    HandleId first = table.add(&a);
    EXPECT_EQ(table.get(first), &a);
    table.remove(first);
    EXPECT_EQ(table.get(first), nullptr);
    HandleId second = table.add(&b);
    EXPECT_EQ(second.slot, first.slot) << "the slot is used again";
    EXPECT_EQ(table.get(first), nullptr);
    EXPECT_EQ(table.get(second), &b);
    table.remove(first);  // an old handle removes nothing
    EXPECT_EQ(table.get(second), &b);
    EXPECT_EQ(table.get(HandleId{}), nullptr);
}

// The scene comes from the base fixture, which is constructed first, so these members can be
// created from it in their initialisers.
class HandlesTest : public jftest::EngineTest {
protected:
    Object& box = scene.create("box");
    jftest::Probe& probe = scene.create("Stage").addComponent<jftest::Probe>();

    // A sequence of the probe that marks "arrived" once the tween has ended.
    Sequence awaiting(TweenHandle tween) {
        // The handle is a by-value parameter, so the coroutine frame keeps its own copy while it
        // is suspended.
        co_await tween;
        probe.mark("arrived");
        arrivedAt = box.position().x;
    }
    // Empty until the sequence resumes, which tells "never arrived" apart from "arrived at 0".
    std::optional<float> arrivedAt;
};

TEST_F(HandlesTest, ObjectAndComponentRefsLastUntilTheEndOfFrameSweep) {
    Object& doomed = scene.create("doomed");
    auto& script = doomed.addComponent<jftest::Probe>();
    ObjectRef ref = doomed;
    engine::ComponentRef<jftest::Probe> scriptRef = script;
    steps(1);
    // Destroying between steps only flags the object; the removals at the end of the next step
    // delete it, and its component with it.
    scene.destroy(doomed);
    EXPECT_EQ(ref.get(), &doomed) << "destroyed, but there until the end of the frame";
    EXPECT_TRUE(ref.get()->destroyed());
    steps(1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(scriptRef.get(), nullptr);
    // empty() and get() answer different questions: a ref whose object has gone gives null but is
    // not empty, while a default ref is empty.
    EXPECT_FALSE(ref.empty()) << "it named an object, which has gone";
    Object& newcomer = scene.create("newcomer");
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(ObjectRef(newcomer).get(), &newcomer);
    EXPECT_TRUE(ObjectRef().empty());
    // need() reports a vanished object by throwing, where get() returns null.
    EXPECT_THROW(engine::need(ref, "menu"), engine::MissingObject);
}

TEST_F(HandlesTest, ATweenHandleTellsWhenItsTweenIsDoneAndStopsOnlyIt) {
    TweenHandle x = engine.tweens().move(box, {.x = 1}, {.time = 0.5, .ease = Ease::Linear});
    TweenHandle y = engine.tweens().move(box, {.y = 1}, {.time = 0.5, .ease = Ease::Linear});
    EXPECT_FALSE(x.done());
    // 15 steps are 0.25 s, half of the tween, so x is stopped part way and must stay there while y
    // runs on to 1.
    steps(15);
    x.stop();
    EXPECT_TRUE(x.done());
    EXPECT_FALSE(y.done());
    float stoppedAt = box.position().x;
    advance(0.5);
    EXPECT_EQ(box.position().x, stoppedAt);
    EXPECT_FLOAT_EQ(box.position().y, 1);
    EXPECT_TRUE(y.done());
    // Its slot now holds another tween: the old handle neither sees nor stops it.
    TweenHandle z = engine.tweens().move(box, {.x = 2}, {.time = 0.5});
    x.stop();
    y.stop();
    EXPECT_TRUE(x.done());
    EXPECT_FALSE(z.done());
    EXPECT_TRUE(TweenHandle().done());
    scene.destroy(box);
    // By itself z would need 30 frames, so being done after two can come only from the loss of its
    // object.
    steps(2);
    EXPECT_TRUE(z.done()) << "a tween ends with its object";
}

TEST_F(HandlesTest, AnAwaitedTweenLetsTheSequenceGoOnInTheFrameItEnds) {
    // 0.5 s at 60 Hz is 30 frames, and the engine is still at frame 0, hence the frame 30 expected
    // below. The receiver sends "done" to the probe's object, since box has no probe.
    TweenHandle glide = engine.tweens().move(box, {.x = 1}, {.time = 0.5, .ease = Ease::Linear, .onComplete = "done",
                                                           .receiver = probe.object()});
    probe.startSequence("glide", awaiting(glide));
    EXPECT_TRUE(probe.marks.empty() || probe.marks.back().what != "arrived");
    advance(1);
    // frameOf() gives 0 for a mark that was never made, so a sequence that did not resume fails
    // here too.
    ASSERT_EQ(probe.frameOf("arrived"), 30u);
    EXPECT_EQ(probe.frameOf("done"), 30u);
    ASSERT_TRUE(arrivedAt);
    EXPECT_EQ(*arrivedAt, 1) << "the tween's last step has been written";
    std::vector<std::string> order;
    for (const auto& m : probe.marks)
        if (m.what == "done" || m.what == "arrived") order.push_back(m.what);
    EXPECT_EQ(order, (std::vector<std::string>{"done", "arrived"})) << "the completion callback comes first";
}

// The call itself awaited, options and all, as the stages write it (the
// options' temporaries live in the awaiting coroutine's frame).
TEST_F(HandlesTest, ATweenCallCanBeAwaitedInOneExpression) {
    bool arrived = false;
    // The lambda captures nothing and takes all it needs as parameters. The closure is a temporary
    // that is gone after this statement, while the coroutine lives on, so captures would dangle.
    // The referenced objects outlast the sequence's run.
    probe.startSequence("glide", [](engine::Tweens& tweens, Object& box, Object& self, bool& arrived) -> Sequence {
        co_await tweens.move(box, {.x = 2}, {.time = 0.25, .ease = Ease::Linear, .onComplete = "done", .receiver = self});
        // Made when the first tween ends in frame 15, so its own 15 frames finish in frame 30.
        co_await tweens.rotate(box, {.z = 90}, {.time = 0.25, .onComplete = "ping", .receiver = self});
        arrived = true;
    }(engine.tweens(), box, probe.object(), arrived));
    advance(1);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(probe.frameOf("done"), 15u);
    EXPECT_EQ(probe.frameOf("ping"), 30u);
    EXPECT_EQ(box.position().x, 2);
}

TEST_F(HandlesTest, AwaitingATweenThatEndsEarly) {
    using Interrupt = void (*)(engine::Engine&, Object& target, const TweenHandle&);
    struct Case {
        const char* what;
        Interrupt interrupt;  // after frame 10; none: left alone
        bool looping;
        // Stopping after frame 10 resumes the sequence in the tween pass of frame 11. Destroying
        // takes one frame more: the object is deleted at the end of frame 11, and the wait ends in
        // frame 12.
        std::uint64_t resumesIn;  // frames after the tween was made; 0: never
    } cases[] = {
        {"stopped: the next tween pass", [](engine::Engine&, Object&, const TweenHandle& t) { t.stop(); }, false, 11},
        {"its object's tweens stopped", [](engine::Engine& e, Object& o, const TweenHandle&) { e.tweens().stop(o); },
         false, 11},
        {"its object destroyed: once deleted",
         [](engine::Engine&, Object& o, const TweenHandle&) { o.scene().destroy(o); }, false, 12},
        {"a looping tween, until stopped", [](engine::Engine&, Object&, const TweenHandle& t) { t.stop(); }, true, 11},
        {"a looping tween, never stopped", nullptr, true, 0},
    };
    for (const Case& c : cases) {
        Object& target = scene.create("target");
        engine::LoopType loop = c.looping ? engine::LoopType::Loop : engine::LoopType::None;
        TweenHandle t = engine.tweens().move(target, {.x = 1}, {.time = 1, .loop = loop});
        // The engine runs on from case to case, so expected frames are counted from here and not
        // from 0.
        std::uint64_t made = engine.frame();
        std::optional<std::uint64_t> resumed;
        // The object passed in is the probe's, not the target, because the target may already be
        // deleted when the sequence resumes and asks for the engine.
        probe.startSequence("wait", [](TweenHandle t, std::optional<std::uint64_t>& resumed, Object& o) -> Sequence {
            co_await t;
            resumed = o.engine().frame();
        }(t, resumed, probe.object()));
        steps(10);
        if (c.interrupt) c.interrupt(engine, target, t);
        // Two more seconds take the looping tween past the end of its one-second round twice, so a
        // wait that ended with a round would show.
        advance(2);
        if (c.resumesIn)
            EXPECT_EQ(resumed, made + c.resumesIn) << c.what;
        else
            EXPECT_FALSE(resumed) << c.what;
        // The waiting coroutine refers to this round's local "resumed". A stopped tween resumes
        // its waiter in a later step, so the sequence has to be stopped before the next case steps
        // the engine.
        t.stop();
        probe.stopSequences("wait");
    }
}

TEST_F(HandlesTest, AwaitingADoneTweenGoesOnAtOnce) {
    TweenHandle gone = engine.tweens().move(box, {.x = 1}, {.time = 0.1});
    advance(0.5);
    ASSERT_TRUE(gone.done());
    probe.startSequence("glide", awaiting(gone));
    // No step lies between the start and this check: startSequence itself runs the coroutine up to
    // its first real suspension, and a done tween causes none.
    EXPECT_EQ(probe.names().back(), "arrived");
}

TEST_F(HandlesTest, ASequenceStoppedOrLeftWithoutItsScriptWhileAwaitingNeverGoesOn) {
    for (bool removeScript : {false, true}) {
        Object& holder = scene.create("holder");
        auto& script = holder.addComponent<jftest::Probe>();
        TweenHandle glide = engine.tweens().move(box, {.x = 1}, {.time = 0.5});
        bool resumed = false;
        SequenceHandle seq = script.startSequence("wait", [](TweenHandle t, bool& resumed) -> Sequence {
            co_await t;
            resumed = true;
        }(glide, resumed));
        // Five steps leave the 30-frame tween under way, so the sequence is still suspended when
        // it is stopped or loses its script.
        steps(5);
        if (removeScript)
            holder.removeComponent(script);
        else
            seq.stop();
        advance(1);
        // Shows that the tween did end, so the silence of the sequence is not due to a wait still
        // going on.
        EXPECT_TRUE(glide.done());
        EXPECT_FALSE(resumed) << (removeScript ? "script removed" : "sequence stopped");
        // The handle can still be asked after its script has been removed, and it reports done.
        EXPECT_TRUE(seq.done());
    }
}

TEST_F(HandlesTest, ASequenceHandleTellsWhenItHasFinishedAndStopsOnlyIt) {
    // Never returns, so only a stop can end it; the count shows whether it is still running.
    auto counting = [](int& rounds) -> Sequence {
        for (;;) {
            ++rounds;
            co_await engine::wait(0.1);
        }
    };
    auto brief = []() -> Sequence { co_await engine::wait(0.1); };
    int a = 0, b = 0;
    SequenceHandle first = probe.startSequence("count", counting(a));
    SequenceHandle once = probe.startSequence("brief", brief());
    EXPECT_FALSE(once.done());
    advance(0.2);
    EXPECT_TRUE(once.done());
    first.stop();
    EXPECT_TRUE(first.done());
    int stoppedAt = a;
    // Reuses the name "count" on the same script, so a stale handle that stopped by name would end
    // this sequence too.
    SequenceHandle second = probe.startSequence("count", counting(b));
    first.stop();  // names a sequence that has gone: the new one runs on
    once.stop();
    advance(0.5);
    EXPECT_EQ(a, stoppedAt);
    // Half a second holds about five waits of 0.1 s; asking for more than 3 leaves room for
    // rounding to whole frames.
    EXPECT_GT(b, 3);
    EXPECT_FALSE(second.done());
    EXPECT_TRUE(SequenceHandle().done());
}

}  // namespace
