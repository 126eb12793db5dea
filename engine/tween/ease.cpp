/*
 * Bends a tween's linear progress along a chosen curve and supplies the names that traces print.
 * ease() keeps no state, so progress may be asked for in any order.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Penner's elastic curves with amplitude 1 and period 0.3.
constexpr float kPeriod = 0.3f;
constexpr float kShift = kPeriod / 4;

// Four arcs of one steepness, 2.75 squared, each lifted so that it meets the next at 1. At t = 1
// the last gives 7.5625 * 0.04545 squared = 0.015625, and 0.984375 on top makes 1.
float outBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

float ease(Ease curve, float t) {
    switch (curve) {
        case Ease::Linear: return t;
        case Ease::OutElastic:
            if (t <= 0) return 0;
            // The formula gives about 1.0005 here; pinning it lands the object on its goal.
            if (t >= 1) return 1;
            return std::pow(2.0f, -10 * t) * std::sin((t - kShift) * (2 * kPi) / kPeriod) + 1;
        case Ease::InElastic: {
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            float u = t - 1;
            return -(std::pow(2.0f, 10 * u) * std::sin((u - kShift) * (2 * kPi) / kPeriod));
        }
        case Ease::OutBounce: return outBounce(t);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        // Without the test the curve would end at 1 - 1/1024.
        case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    }
    return t;
}

std::string_view easeName(Ease curve) {
    switch (curve) {
        case Ease::Linear: return "linear";
        case Ease::OutElastic: return "easeOutElastic";
        case Ease::InElastic: return "easeInElastic";
        case Ease::OutBounce: return "easeOutBounce";
        case Ease::OutSine: return "easeOutSine";
        case Ease::OutExpo: return "easeOutExpo";
    }
    return "linear";
}

}  // namespace engine
