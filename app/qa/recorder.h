// Records a game played in the window as a QA script (jamfactory --record
// FILE): its seed and settings, the store it started from, the pointer input
// frame by frame and, when the window closes, the length of the game; so that
// `jamfactory --headless --script FILE` replays it to the same trace.
//
// While it records, the pointer reaches the game one change a frame (moves
// within a frame collapse into the last), because a script gives one input a
// frame; each change is written as the script line that replays it and traced
// as that line's "input" event. Every line is written through at once, so a
// game that dies leaves its script up to that frame.
//
//   app::Recorder recorder(engine, options, "bug.qa");
//   every frame: recorder.beforeStep(); engine.step(dt);
#pragma once

#include <cstdio>
#include <deque>
#include <filesystem>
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
    ~Recorder();  // writes the game's length
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    bool ok() const { return out_ != nullptr && error_.empty(); }
    const std::string& error() const { return error_; }
    // Before every engine step: this frame's pointer change, to the game and the script.
    void beforeStep();
    // The script so far, ending with the game's length up to now (the browser offers it as a download).
    std::string script() const;

private:
    struct Change {
        engine::PointerChange kind;
        engine::Vec2 screen;
    };
    void line(const std::string& text);
    std::string lengthLine() const;  // "seconds T", or empty before the first frame

    engine::Engine* engine_;
    std::FILE* out_ = nullptr;
    std::string error_;
    int lines_ = 0;
    std::string text_;
    std::deque<Change> queue_;
};

}  // namespace app
