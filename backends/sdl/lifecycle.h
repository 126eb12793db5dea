// What the window's own events mean for the game, and the pause that goes
// with the window being away (focus lost, minimised, the app sent to the
// background): the game clock stops and the sound pauses; both resume when
// it is back, and the fixed-step clock starts fresh so no backlog is run.
// The sound also pauses, music included, while a full-screen advert covers
// the game (the engine stands the game still under it).
//
//   switch (classify(event)) { case WindowAction::Quit: ...; case WindowAction::Away: life.setAway(true); ... }
#pragma once

union SDL_Event;

namespace engine {
class Engine;
class SoundPlayer;
}  // namespace engine

namespace player {

class FrameClock;

enum class WindowAction { None, Quit, Away, Back, Resized };

// Closing the window, Escape and the back key quit.
WindowAction classify(const SDL_Event& event);
// Escape or the back key: it closes a dialog or card first, when one is open.
bool backKey(const SDL_Event& event);

// Whether the video driver SDL picked shows anything: without a display
// SDL falls back to drivers that draw nowhere, which only count when asked
// for by name (SDL_VIDEODRIVER).
bool driverShowsWindows(const char* driver, const char* requested);

class Lifecycle {
public:
    Lifecycle(engine::Engine& engine, engine::SoundPlayer& sound, FrameClock& clock)
        : engine_(&engine), sound_(&sound), clock_(&clock) {}
    void setAway(bool on);
    bool away() const { return away_; }
    // Called after the frame's steps: whether a full-screen card is up.
    void setCovered(bool on);

private:
    engine::Engine* engine_;
    engine::SoundPlayer* sound_;
    FrameClock* clock_;
    bool away_ = false;
    bool covered_ = false;
};

}  // namespace player
