// A young child's hand for the autoplay player (`--autoplay child`): where
// its finger lands and when it acts, from what studies of four- and
// five-year-olds on tablets find. Its finger ends a drag, or lands a tap,
// beside the centre it aims at (a normal scatter on each axis); one drag in
// eight is lifted a quarter of the way short; after each action it pauses;
// now and then it taps where nothing is, or rests a second finger on the
// screen while it drags. Every draw comes from a generator of its own, seeded
// from the run's seed, so the game's draws stay as they are and a run repeats.
//
//   app::ChildHand hand(seed);
//   engine::Vec2 end = hand.beside(zoneCentre);
//   double wait = hand.pause();
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace app {

class ChildHand {
public:
    // Standard deviation of where the finger lands, world units on each axis
    // (0.35: about 7 mm on a 10-inch tablet).
    static constexpr double kScatter = 0.35;
    static constexpr double kMaxScatter = 3;
    static constexpr double kShortBy = 0.25;         // an early lift, as a part of the way
    static constexpr int kEarlyLiftOneIn = 8;
    static constexpr double kMinPause = 1, kMaxPause = 6;  // seconds after each action
    static constexpr int kStrayTapOneIn = 6;         // pauses with a tap where nothing is
    static constexpr int kSecondFingerOneIn = 10;    // drags with a second finger put down

    explicit ChildHand(std::uint32_t seed, double scatter = kScatter);

    double scatter() const { return scatter_; }
    // Where the finger lands when it aims at `aim`.
    engine::Vec2 beside(engine::Vec2 aim);
    bool liftsEarly() { return oneIn(kEarlyLiftOneIn); }
    // Seconds it waits after an action before the next: as often 1-2 s as
    // 2-4 s, less often longer (log-uniform; median 2.4 s, mean 2.8 s).
    double pause();
    bool straysDuringPause() { return oneIn(kStrayTapOneIn); }
    bool putsASecondFingerDown() { return oneIn(kSecondFingerOneIn); }
    // A uniform draw from [lo, hi): a point of the screen, a moment of a pause.
    double uniform(double lo, double hi);

private:
    bool oneIn(int n) { return gen_() % static_cast<std::uint32_t>(n) == 0; }
    double unit();  // [0, 1), the same on every platform

    std::mt19937 gen_;
    double scatter_;
};

}  // namespace app
