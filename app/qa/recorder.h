// Records a game played in the window as a QA script (jamfactory --record
// FILE): its seed and settings, the store it started from, the pointer input
// and the keys frame by frame and, when the window closes, the length of the game; so that
// `jamfactory --headless --script FILE` replays it to the same trace.
//
// While it records, the pointer reaches the game one change (or key) a frame (moves
// within a frame collapse into the last), because a script gives one input a
// frame; each change is written as the script line that replays it and traced
// as that line's "input" event. Every line is written through at once, so a
// game that dies leaves its script up to that frame. A script that could not
// be written whole (a full disk) is removed as the recording ends, and the
// reason given: a part of a game does not replay as the game.
//
//   app::Recorder recorder(engine, options, "bug.qa");
//   every frame: recorder.beforeStep(); engine.step(dt);
//   if (auto why = recorder.finish()) ...   // "cannot write "bug.qa": No space left on device; ..."
#pragma once

#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {
class Engine;
}

namespace app {

class Recorder {
public:
    // Writes the script's settings; ok() is false (with error()) when the file cannot be written.
    Recorder(engine::Engine& engine, const Options& options, const std::filesystem::path& file);
    ~Recorder();  // finishes
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Nothing has failed so far.
    bool ok() const { return out_ != nullptr && error_.empty(); }
    // Why not: "cannot write "FILE": REASON".
    std::string error() const;
    // Writes the game's length and closes the file; why, when the script was
    // not written whole (a part-written file is then removed). Later calls
    // answer the same.
    std::optional<std::string> finish();
    // Before every engine step: this frame's pointer change or key, to the game and the script.
    void beforeStep();
    // The script so far, ending with the game's length up to now (the browser offers it as a download).
    std::string script() const;

private:
    struct Change {
        engine::PointerChange kind;
        engine::Vec2 screen;
        std::optional<engine::Key> key{};  // a key instead of a pointer change
    };
    void line(const std::string& text);
    std::string lengthLine() const;  // "seconds T", or empty before the first frame

    engine::Engine* engine_;
    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    bool regular_ = false;  // a file of its own, not a device such as /dev/null
    bool finished_ = false;
    std::string error_;     // the system's reason of the first write that failed
    int lines_ = 0;
    std::string text_;
    std::deque<Change> queue_;
};

}  // namespace app
