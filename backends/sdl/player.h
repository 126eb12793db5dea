// The game as a person plays it: a window, drawing, sound, mouse and touch.
//
//   jamfactory                      -> runPlayer: a resizable landscape window from scene 0
//   jamfactory --screenshot F.png   -> renderScreenshot: one frame, offscreen, no display needed
//
// The loop is split so that a browser can drive it: Player::frame() is one
// pass (events, fixed steps, drawing); runPlayer() calls it until it says stop,
// the browser's main loop once per animation frame.
#pragma once

#include <memory>

#include "tools/qa/options.h"

namespace engine {
class Engine;
}

namespace player {

class Player {
public:
    // Opens the window, the renderer and the audio device and loads the
    // first scene; ready() is false (with one line printed) when there is no display.
    explicit Player(const tools::Options& options);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool ready() const;
    // One pass of the main loop; false once the player asked to quit (never
    // in a browser, where a page has nothing to quit to).
    bool frame();
    // Pauses or resumes at once, for a caller that hears of the window being
    // away outside frame(): a hidden browser tab gets no frames to see it in.
    void setAway(bool on);
    // The running game (only when ready()).
    engine::Engine& engine();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace player

// Plays in a window until it is closed (or Escape, the back key). Exit code
// 0, or 1 when no window can be opened.
int runPlayer(const tools::Options& options);

// Runs `--scene` for `--seconds` of simulated time (with `--script` input)
// and writes that moment, drawn at 1280x720 by SDL's software renderer, to
// the PNG `--screenshot`. Needs no display. Exit code 0, or 1 with a reason.
int renderScreenshot(const tools::Options& options);
