// The game as a person plays it: a resizable landscape window, drawing,
// sound, mouse and touch, around a game that the caller builds once the
// window is up (as the headless harness takes its component types).
//
//   player::Player p({.title = "My Game", .organisation = "mygame", .application = "mygame"},
//                    [](player::SdlPlatform& platform) { return makeGame(platform); });
//   while (p.ready() && p.frame()) {}
//
// The loop is split so that a browser can drive it: Player::frame() is one
// pass (events, fixed steps, drawing); a desktop calls it until it says stop,
// the browser's main loop once per animation frame.
#pragma once

#include <functional>
#include <memory>

#include "backends/sdl/platform.h"

namespace engine {
class ClipDecoder;
class Engine;
class SoundPlayer;
}

namespace player {

class Canvas2D;
class ImageDecoder;
class Renderer;

// What a platform with no thread to spare lends the player so that decoding
// stays off the frame (the browser's own decoders, backends/web). None: the
// desktop's worker thread reads ahead.
struct Decoders {
    ImageDecoder* images = nullptr;
    engine::ClipDecoder* sounds = nullptr;
    // Where SDL has no accelerated renderer to give (a browser without
    // WebGL), the frame is drawn on this canvas instead.
    Canvas2D* canvas = nullptr;
    // Drawn on that canvas without asking SDL for a renderer at all: the
    // platform knows its GPU renderer would cost more here (WebGL that the
    // browser runs in software).
    bool canvasOnly = false;
};

// What a window plays: an engine with its scene requested, stepped one fixed frame at a time.
class Game {
public:
    virtual ~Game() = default;
    virtual engine::Engine& engine() = 0;
    virtual void step() = 0;
};

// Builds the game on the window's platform (its store folder, its URL opener).
using StartGame = std::function<std::unique_ptr<Game>(SdlPlatform& platform)>;

class Player {
public:
    // Opens the window, the renderer and the audio device and starts the
    // game; ready() is false (with one line printed) when there is no display.
    Player(const Identity& identity, const StartGame& start, Decoders decoders = {});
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
    // Every pass takes exactly one fixed step and waits for nothing: the game
    // plays as fast as it draws (a benchmark plays it through this way).
    void setFastForward(bool on);
    // The running game and what draws it (only when ready()).
    engine::Engine& engine();
    Renderer& renderer();
    engine::SoundPlayer& sound();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace player
