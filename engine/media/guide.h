// A hand drawn over the scene to show what to do (the game's idle hint moves
// it). It is only drawn: it is no object of the scene, takes no press and is
// gone with the scene.
//
//   engine.guide().show({.at = {1.5f, -2}, .alpha = 1, .pressed = 0.5f});
//   engine.guide().hide();
#pragma once

#include <optional>

#include "engine/core/math.h"

namespace engine {

struct GuideHand {
    Vec2 at{};           // where the finger tip points, in world units
    float alpha = 1;     // 0 gone .. 1 fully shown
    float pressed = 0;   // 0 lifted .. 1 pressed onto the glass (drawn a little smaller)
};

class Guide {
public:
    void show(GuideHand hand) { hand_ = hand; }
    void hide() { hand_.reset(); }
    const std::optional<GuideHand>& hand() const { return hand_; }

    // The hand's image, and where its finger tip lies in it (0..1 from the left and bottom).
    static constexpr const char* kImage = "hint_hand";
    static constexpr Vec2 kTip{0.22f, 0.97f};

private:
    std::optional<GuideHand> hand_;
};

}  // namespace engine
