#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/clip.h"

namespace engine {

Limiter::Limiter(float ceiling, double releaseSeconds)
    : ceiling_(ceiling), release_(float(1 - std::exp(-1.0 / (releaseSeconds * kMixRate)))) {
    envelopes_.fill(1);
}

float Limiter::process(float x) {
    const float magnitude = std::abs(x);
    const float need = magnitude > ceiling_ ? ceiling_ / magnitude : 1;
    // Needs of samples that have left the look-ahead go; so do older needs
    // that are not smaller than this one: they can never be the least again.
    while (size_ > 0 && queueAt_[head_] + kLookahead <= n_) head_ = (head_ + 1) & kMask, --size_;
    while (size_ > 0 && queueGain_[(head_ + size_ - 1) & kMask] >= need) --size_;
    queueAt_[(head_ + size_) & kMask] = n_;
    queueGain_[(head_ + size_) & kMask] = need;
    ++size_;
    // The envelope falls at once to what the look-ahead needs and recovers slowly.
    envelope_ = std::min(queueGain_[head_], envelope_ + (1 - envelope_) * release_);
    envSum_ += double(envelope_) - envelopes_[(n_ - kLookahead) & kMask];
    envelopes_[n_ & kMask] = envelope_;
    delayed_[n_ & kMask] = x;
    // Every one of the last kLookahead envelopes is at most what the oldest
    // sample in the look-ahead needs, so their mean is too; the clamp only
    // takes off what the running sum's rounding might add.
    const float out = delayed_[(n_ - (kLookahead - 1)) & kMask] * float(envSum_ * (1.0 / kLookahead));
    ++n_;
    return std::clamp(out, -ceiling_, ceiling_);
}

}  // namespace engine
