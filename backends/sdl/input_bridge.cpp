#include "backends/sdl/input_bridge.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/engine.h"

namespace player {

using engine::Vec2;

void InputBridge::setWindowSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    engine_->camera().setScreenSize(width_, height_);
}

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

bool InputBridge::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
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
            fingers_.erase(e.tfinger.fingerId);
            up(n);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace player
