// The one seeded generator behind all of the game's randomness, so that a
// run repeats exactly for the same seed.
//
//   engine::Random& random = engine.random();
//   float wait = random.uniform(0, 1);  // how long a blink stays dark
//   int a = random.integer(2, 9);       // both ends included
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 20261222u) : gen_(seed) {}
    // Uniform in [lo, hi].
    float uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(gen_() - gen_.min()) / static_cast<float>(gen_.max() - gen_.min());
    }

    // Uniform in [lo, hi], written out so that every standard library draws the same.
    int integer(int lo, int hi) {
        auto span = static_cast<std::uint32_t>(hi - lo) + 1u;
        return lo + static_cast<int>((gen_() - gen_.min()) % span);
    }

private:
    std::mt19937 gen_;
};

}  // namespace engine
