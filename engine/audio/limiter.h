// The master limiter: a look-ahead peak limiter whose output never passes its
// ceiling. It looks kLookahead samples ahead, so a peak is met by a gain that
// has already glided down over that time (no click), and the gain recovers
// with the release time once the peak has passed. The output is the input
// delayed by kLookahead - 1 samples.
//
//   Limiter limiter(dbToGain(-1), 0.15);
//   for (float& s : block) s = limiter.process(s);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

class Limiter {
public:
    static constexpr std::size_t kLookahead = 88;  // 2 ms at the mix rate

    Limiter(float ceiling, double releaseSeconds);
    float process(float x);
    // The gain it applies now (1: not limiting).
    float gain() const { return float(envSum_ / kLookahead); }

private:
    // Rings a power of two long, so an index wraps with a mask.
    static constexpr std::size_t kRing = 128;
    static constexpr std::size_t kMask = kRing - 1;
    static_assert(kLookahead <= kRing);

    float ceiling_;
    float release_;  // per-sample share of the way back to 1
    std::uint64_t n_ = 0;
    std::array<float, kRing> delayed_{};
    // Monotone queue of (sample number, gain that sample needs): the front is
    // the least gain any sample inside the look-ahead needs.
    std::array<std::uint64_t, kRing> queueAt_{};
    std::array<float, kRing> queueGain_{};
    std::size_t head_ = 0, size_ = 0;
    float envelope_ = 1;
    // The envelope's last values; the mean of the last kLookahead is the gain applied.
    std::array<float, kRing> envelopes_;
    double envSum_ = kLookahead;
};

}  // namespace engine
