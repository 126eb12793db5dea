// QA scripts: pointer input by simulated time, one input per line
// (docs/qa-runner.md).
//
//   # comment
//   at 2.5 tap btnPlay
//   at 12 drag apple1 to 3.1 -1.2 over 0.5
//   at 14 drag apple2 rect1
//   at 20 press -1 0.5
//   at 20.2 move 0 0.5
//   at 20.4 release
//   at 21 key tab
//
//   auto steps = app::loadScript("run.qa");          // throws ScriptError "run.qa:3: ..."
//   app::ScriptPlayer player(engine, steps);
//   while (...) { player.beforeFrame(); engine.step(); }
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "backends/headless/pointer.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace app {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr double kDefaultDragSeconds = 0.25;

struct ScriptStep {
    enum class Kind { Tap, DragTo, DragOnto, Press, Move, Release, Key };
    Kind kind;
    double at = 0;             // simulated seconds
    std::string name{}, target{};  // tap/drag object (a key's name); drag target object
    engine::Vec2 point{};      // press/move/drag-to, world coordinates
    double over = kDefaultDragSeconds;
    int line = 0;
};

// A script file: its inputs in time order (lines of equal time keep their
// order) and the settings it asks for.
struct Script {
    std::vector<ScriptStep> steps;
    std::vector<std::pair<std::string, std::string>> settings;  // {"--seed", "5"}, as the options take them
    std::map<std::string, std::int32_t> store;                  // what the store holds as the run starts
    int lines = 0;                                              // lines of the file

    // The settings the command line did not give, applied to `options`.
    void applyTo(Options& options) const;
};

// A bad line throws ScriptError "FILE:LINE: reason".
Script parseScript(const std::string& text, const std::string& fileName);
// Also throws ScriptError when the file cannot be read (not a regular file, too large, ...).
Script loadScript(const std::filesystem::path& file);

inline constexpr std::size_t kMaxScriptBytes = std::size_t(64) << 20;

// The trace's "input" event of a step: line, action, and name, target, position as the line gives them.
nlohmann::ordered_json inputFields(const ScriptStep& step);
// The script line of a press, move, release or key at `at`, written so that it reads back exactly.
std::string scriptLine(const ScriptStep& step);
// A number in the fewest digits that read back as exactly that number.
std::string exactText(double v);

// Feeds a script to the engine. A step starts on the first frame that
// begins at or after its time and after the step before it has ended; each
// step is traced as an "input" event, and a step naming an object the scene
// lacks is an "error" event (the run goes on).
class ScriptPlayer {
public:
    ScriptPlayer(engine::Engine& engine, std::vector<ScriptStep> steps);

    void beforeFrame();  // call before every engine.step()
    bool done() const { return next_ == steps_.size() && !gestures_.busy(); }
    // The steps that have not started, and the first of them.
    std::size_t left() const { return steps_.size() - next_; }
    const ScriptStep* nextStep() const { return next_ < steps_.size() ? &steps_[next_] : nullptr; }

private:
    void start(const ScriptStep& s);

    engine::Engine* engine_;
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    headless::Gestures gestures_;
};

}  // namespace app
