// Easing curves by their standard Penner formulas, t and result in 0..1
// (elastic and bounce curves overshoot inside the interval).
#pragma once

namespace engine {

enum class Ease { Linear, OutElastic, InElastic, OutBounce, OutSine, OutExpo };

float ease(Ease curve, float t);

}  // namespace engine
