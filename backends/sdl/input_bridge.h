// Mouse, touch and keyboard events from SDL into the engine's input, in window
// pixels (the engine maps them through the camera). The mouse is finger 0;
// touch fingers get small numbers from 1 in the order they went down, so the
// engine's multi-touch switch sees each finger as its own (the engine also
// sends presses on an advert's card to the card). The arrows, Tab, Enter,
// Space, Escape and the back key go to the keyboard focus (engine/input/keys.h).
//
//   InputBridge bridge(engine);
//   bridge.setWindowSize(w, h);
//   while (SDL_PollEvent(&e)) bridge.handle(e);
#pragma once

#include <cstdint>
#include <map>

union SDL_Event;

namespace engine {
class Engine;
struct Vec2;
}  // namespace engine

namespace player {

class InputBridge {
public:
    static constexpr int kMouseFinger = 0;

    explicit InputBridge(engine::Engine& engine) : engine_(&engine) {}
    void setWindowSize(int width, int height);
    // True when the event was pointer or key input.
    bool handle(const SDL_Event& event);

private:
    void down(int finger, engine::Vec2 screen);
    void move(int finger, engine::Vec2 screen);
    void up(int finger);
    int fingerNumber(std::int64_t touchFinger, bool create);

    engine::Engine* engine_;
    int width_ = 1280, height_ = 720;
    bool mouseDown_ = false;
    std::map<std::int64_t, int> fingers_;
};

}  // namespace player
