/*
 * Sorts SDL events by type, passes on those it takes and tells the caller whether it took each
 * one. Touch positions arrive as fractions of the window and are scaled by the stored size, so
 * setWindowSize has to follow each resize; mouse positions go through unscaled. The finger map and
 * the mouse flag tie a press to its later moves and release: one with no press seen here is
 * dropped and handle returns false.
 */
#include "backends/sdl/input_bridge.h"

#include <algorithm>
#include <optional>

#include <SDL.h>

#include "engine/core/engine.h"

namespace player {

using engine::Vec2;

// A size of zero or less becomes 1, so neither the camera nor the touch scaling works with an
// empty window. Both get the same clamped size, which keeps them in the same pixels.
void InputBridge::setWindowSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    engine_->camera().setScreenSize(width_, height_);
}

// An unknown finger gets the lowest number not in use when `create` is set, else -1. With 1 and 3
// held, the next finger gets 2. Counting starts at 1 because 0 is kMouseFinger.
int InputBridge::fingerNumber(std::int64_t touchFinger, bool create) {
    if (auto it = fingers_.find(touchFinger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    int n = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; })) ++n;
    fingers_[touchFinger] = n;
    return n;
}

void InputBridge::down(int finger, Vec2 screen) { engine_->input().fingerDown(finger, screen); }

void InputBridge::move(int finger, Vec2 screen) { engine_->input().fingerMove(finger, screen); }

void InputBridge::up(int finger) { engine_->input().fingerUp(finger); }

namespace {

std::optional<engine::Key> keyOf(const SDL_KeyboardEvent& k) {
    using engine::Key;
    // A key held down repeats: moving the focus may repeat, a tap may not.
    bool moves = false;
    std::optional<Key> key;
    switch (k.keysym.sym) {
        case SDLK_LEFT: key = Key::Left, moves = true; break;
        case SDLK_RIGHT: key = Key::Right, moves = true; break;
        case SDLK_UP: key = Key::Up, moves = true; break;
        case SDLK_DOWN: key = Key::Down, moves = true; break;
        case SDLK_TAB: key = (k.keysym.mod & KMOD_SHIFT) ? Key::ShiftTab : Key::Tab, moves = true; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = Key::Enter; break;
        case SDLK_SPACE: key = Key::Space; break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: key = Key::Escape; break;
        default: break;
    }
    // A held Enter, Space or Escape therefore counts once, while arrows and Tab keep stepping.
    if (k.repeat && !moves) return std::nullopt;
    return key;
}

}  // namespace

bool InputBridge::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            std::optional<engine::Key> key = keyOf(e.key);
            if (!key) return false;
            engine_->input().keyDown(*key);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event, marked SDL_TOUCH_MOUSEID. Taking those
            // would press twice, as finger 0 and as the touch's own number.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            mouseDown_ = true;
            down(kMouseFinger, {float(e.button.x), float(e.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
            move(kMouseFinger, {float(e.motion.x), float(e.motion.y)});
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return false;
            mouseDown_ = false;
            up(kMouseFinger);
            return true;
        case SDL_FINGERDOWN:
            // At a width of 1280, an x of 0.5 becomes 640.
            down(fingerNumber(e.tfinger.fingerId, true), {e.tfinger.x * float(width_), e.tfinger.y * float(height_)});
            return true;
        case SDL_FINGERMOTION: {
            int n = fingerNumber(e.tfinger.fingerId, false);
            if (n < 0) return false;
            move(n, {e.tfinger.x * float(width_), e.tfinger.y * float(height_)});
            return true;
        }
        case SDL_FINGERUP: {
            int n = fingerNumber(e.tfinger.fingerId, false);
            if (n < 0) return false;
            // Frees the number for the next finger; n was read first because the release still
            // needs it.
            fingers_.erase(e.tfinger.fingerId);
            up(n);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace player
