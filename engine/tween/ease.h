// Easing curves by their standard Penner formulas, t and result in 0..1
// (elastic and bounce curves overshoot inside the interval).
//
//   float e = ease(Ease::OutElastic, 0.25f);   // past 1: the overshoot
//   easeName(Ease::InElastic);                // "easeInElastic", as traces name it
#pragma once

#include <string_view>

namespace engine {

enum class Ease { Linear, OutElastic, InElastic, OutBounce, OutSine, OutExpo };

float ease(Ease curve, float t);

// The curve's Penner name: "linear", "easeOutElastic", ...
std::string_view easeName(Ease curve);

}  // namespace engine
