/*
 * Turns SDL events into window actions, and keeps the engine, the sound and the step clock in line
 * with the window's state. classify holds no state: its caller acts on the answer, for instance
 * through setAway. The sound plays only when the window is neither away nor covered, while the
 * engine's pause and the clock reset follow setAway alone.
 */
#include "backends/sdl/lifecycle.h"

#include <cstring>

#include <SDL.h>

#include "engine/audio/sound_player.h"
#include "backends/sdl/frame_clock.h"
#include "engine/core/engine.h"

namespace player {

WindowAction classify(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return WindowAction::Quit;
        case SDL_KEYDOWN:
            return backKey(e) ? WindowAction::Quit : WindowAction::None;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            return WindowAction::Away;
        case SDL_APP_DIDENTERFOREGROUND:
            return WindowAction::Back;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return WindowAction::Quit;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    return WindowAction::Away;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    return WindowAction::Back;
                // SDL sends this for every size change, so SDL_WINDOWEVENT_RESIZED can fall
                // through to None without a resize being missed.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    return WindowAction::Resized;
                default:
                    return WindowAction::None;
            }
        default:
            return WindowAction::None;
    }
}

bool backKey(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK);
}

bool driverShowsWindows(const char* driver, const char* requested) {
    if (!driver) return false;
    bool nowhere = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                   std::strcmp(driver, "evdev") == 0;
    return !nowhere || (requested && *requested);
}

// One minimise can bring several Away events. The early return keeps repeats from resetting the
// clock and losing its pending time.
void Lifecycle::setAway(bool on) {
    if (on == away_) return;
    away_ = on;
    engine_->setPaused(on);
    // Coming back while a card still covers the game leaves the sound paused.
    sound_->setPaused(away_ || covered_);
    clock_->reset();
}

void Lifecycle::setCovered(bool on) {
    covered_ = on;
    sound_->setPaused(away_ || covered_);
}

}  // namespace player
