/*
 * Checks engine::ease at hand-computed points, then samples each listed curve finely to see that
 * it has no breaks. The first test pins exact values and the second covers the stretches between
 * them.
 */
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

namespace {

using engine::Ease;

struct EaseCase {
    Ease curve;
    float t;
    float expected;
};

// Values worked out by hand from the closed forms (elastic: amplitude 1, period 0.3).
const EaseCase kCases[] = {
    {Ease::Linear, 0, 0},           {Ease::Linear, 0.25f, 0.25f},       {Ease::Linear, 1, 1},
    {Ease::OutExpo, 0, 0},          {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::OutExpo, 0.1f, 0.5f},
    {Ease::OutExpo, 1, 1},          {Ease::OutSine, 0, 0},              {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::OutSine, 1, 1},          {Ease::OutBounce, 0, 0},            {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 1 / 2.75f, 1}, {Ease::OutBounce, 0.2f, 0.3025f},  {Ease::OutBounce, 1, 1},
    {Ease::OutElastic, 0, 0},       {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutElastic, 1, 1},
    {Ease::OutElastic, 0.1f, 1.25f}, {Ease::InElastic, 0, 0},           {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::InElastic, 0.9f, -0.25f}, {Ease::InElastic, 1, 1},
};

// The tolerance also pins the end points: 1 - 2^-10 is about 0.99902, so an OutExpo that did not
// reach exactly 1 at t = 1 would fail.
TEST(Ease, KeyPoints) {
    for (const EaseCase& c : kCases)
        EXPECT_NEAR(engine::ease(c.curve, c.t), c.expected, 1e-5f)
            << "curve " << static_cast<int>(c.curve) << " at t = " << c.t;
}

// Every curve is continuous: no jump between neighbouring samples, so a tween never snaps mid-way.
TEST(Ease, NoJumps) {
    // A curve missing from this list is not sampled, so a new one has to be added here by hand.
    for (Ease curve : {Ease::Linear, Ease::OutExpo, Ease::OutSine, Ease::OutBounce, Ease::OutElastic, Ease::InElastic}) {
        float previous = engine::ease(curve, 0);
        for (int i = 1; i <= 1000; ++i) {
            float now = engine::ease(curve, i / 1000.0f);
            // 0.05 over a step of 0.001 allows a slope of 50, enough for the steep start of
            // OutElastic.
            EXPECT_LT(std::abs(now - previous), 0.05f) << "curve " << static_cast<int>(curve) << " at " << i;
            previous = now;
        }
    }
}

}  // namespace
