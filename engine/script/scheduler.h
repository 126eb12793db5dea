// Delayed calls and running sequences of the loaded scene's scripts.
// Entries belong to a script and are held by handle: they end when the
// scene is left, or when the script's component is deleted (removed, or its
// object destroyed). Nothing else cancels a delayed call.
//
//   scheduler.delayCall(stage, "shownextButton", 2);
//   SequenceHandle pour = scheduler.start(stage, "sugarPotAction", stage.pour(0));
//   if (!pour.done()) pour.stop();
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/script/sequence.h"

namespace engine {

class Engine;
class Scheduler;
class Script;

// One running sequence, for as long as anyone holds it: done() is true once
// it has finished or been stopped (or its script has gone), and stays true.
class SequenceHandle {
public:
    SequenceHandle() = default;
    [[nodiscard]] bool done() const;
    void stop() const;  // it runs on to its next wait and is never resumed

private:
    friend class Scheduler;
    SequenceHandle(Scheduler* scheduler, HandleId id) : scheduler_(scheduler), id_(id) {}
    Scheduler* scheduler_ = nullptr;
    HandleId id_;
};

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(&engine) {}
    ~Scheduler();

    void delayCall(Script& owner, std::string operation, double seconds);
    // Starts at once: runs up to the first wait.
    SequenceHandle start(Script& owner, std::string name, Sequence seq);
    void stop(Script& owner, std::string_view name);  // every running one of that name
    [[nodiscard]] int running(const Script& owner, std::string_view name) const;
    // Those whose script is still there.
    [[nodiscard]] std::size_t pendingCalls() const;
    [[nodiscard]] std::size_t runningSequences() const;

    // Runs what is due at the current time, in order of due time then creation.
    void update();
    void clear();

    // Slack on due times, so that float steps that add up to a hair under
    // the due time still count as having reached it.
    static constexpr double kEpsilon = 1e-4;

private:
    friend class SequenceHandle;
    // `frame` is when the entry was made (or last waited): it is never due in that same frame.
    struct Call {
        ComponentRef<Script> owner;
        std::string operation;
        double due;
        std::uint64_t order;
        std::uint64_t frame;
    };
    struct Running {
        HandleId id;
        ComponentRef<Script> owner;
        std::string name;
        Sequence seq;
        double due = 0;
        std::uint64_t order = 0;
        std::uint64_t frame = 0;
        bool stopped = false;
        bool waitsForCondition = false;  // resumes when its until() condition holds, not at `due`
        bool waitsToBeWoken = false;     // resumes when what it awaits says so (a tween's end)
    };
    void resume(Running& r);
    void wake(HandleId id);
    bool due(double when, std::uint64_t frame) const;
    // Drops finished and stopped sequences, and those whose script has gone;
    // only while no sequence is running, so a sequence that stops itself is
    // never destroyed under its own feet.
    void purge();

    Engine* engine_;
    std::uint64_t nextOrder_ = 0;
    int depth_ = 0;
    std::vector<Call> calls_;
    std::vector<std::unique_ptr<Running>> sequences_;
    HandleTable<Running> handles_;
    struct Item { double due; std::uint64_t order; Running* seq; };
    std::vector<Item> dueNow_;  // kept between frames to save allocations
};

}  // namespace engine
