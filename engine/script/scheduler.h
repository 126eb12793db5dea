// Delayed calls and running sequences of the loaded scene's scripts.
// Entries belong to a script; they end when the scene is left (or when the
// script's component is deleted). Nothing else cancels a delayed call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/script/sequence.h"

namespace engine {

class Engine;
class Script;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(&engine) {}

    void delayCall(Script& owner, std::string operation, double seconds);
    // Starts at once: runs up to the first wait.
    void start(Script& owner, std::string name, Sequence seq);
    void stop(Script& owner, std::string_view name);  // every running one of that name
    int running(const Script& owner, std::string_view name) const;
    std::size_t pendingCalls() const { return calls_.size(); }
    std::size_t runningSequences() const { return sequences_.size(); }

    // Runs what is due at the current time, in order of due time then creation.
    void update();
    void forget(const Script& owner);
    void clear();

    // Slack on due times, so that float steps that add up to a hair under
    // the due time still count as having reached it.
    static constexpr double kEpsilon = 1e-4;

private:
    // `frame` is when the entry was made (or last waited): it is never due in that same frame.
    struct Call { Script* owner; std::string operation; double due; std::uint64_t order; std::uint64_t frame; };
    struct Running {
        Script* owner;
        std::string name;
        Sequence seq;
        double due = 0;
        std::uint64_t order = 0;
        std::uint64_t frame = 0;
        bool stopped = false;
        bool waitsForCondition = false;  // resumes when its until() condition holds, not at `due`
    };
    void resume(Running& r);
    bool due(double when, std::uint64_t frame) const;
    // Drops finished and stopped sequences; only while no sequence is running,
    // so a sequence that stops itself is never destroyed under its own feet.
    void purge();

    Engine* engine_;
    std::uint64_t nextOrder_ = 0;
    int depth_ = 0;
    std::vector<Call> calls_;
    std::vector<std::unique_ptr<Running>> sequences_;
    struct Item { double due; std::uint64_t order; Running* seq; };
    std::vector<Item> dueNow_;  // kept between frames to save allocations
};

}  // namespace engine
