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
//
//   auto steps = app::loadScript("run.qa");          // throws ScriptError "run.qa:3: ..."
//   app::ScriptPlayer player(engine, steps);
//   while (...) { player.beforeFrame(); engine.step(); }
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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
    enum class Kind { Tap, DragTo, DragOnto, Press, Move, Release };
    Kind kind;
    double at = 0;             // simulated seconds
    std::string name, target;  // tap/drag object; drag target object
    engine::Vec2 point{};      // press/move/drag-to, world coordinates
    double over = kDefaultDragSeconds;
    int line = 0;
};

// Steps in time order (lines of equal time keep their order). A bad line
// throws ScriptError "FILE:LINE: reason".
std::vector<ScriptStep> parseScript(const std::string& text, const std::string& fileName);
// Also throws ScriptError when the file cannot be read.
std::vector<ScriptStep> loadScript(const std::filesystem::path& file);

// Feeds a script to the engine. A step starts on the first frame that
// begins at or after its time and after the step before it has ended; each
// step is traced as an "input" event, and a step naming an object the scene
// lacks is an "error" event (the run goes on).
class ScriptPlayer {
public:
    ScriptPlayer(engine::Engine& engine, std::vector<ScriptStep> steps);

    void beforeFrame();  // call before every engine.step()
    bool done() const { return next_ == steps_.size() && !gestures_.busy(); }

private:
    void start(const ScriptStep& s);

    engine::Engine* engine_;
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    headless::Gestures gestures_;
};

}  // namespace app
