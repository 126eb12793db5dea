/*
 * Sums up to 64 playing clips into one mono stream, at most 256 samples at a time, through one bus
 * per sound category. The other public calls claim voices, start fades, set flags or read state;
 * render() is what moves positions, fades and gains forward. One mutex guards all of it, and the
 * private helpers expect it to be held already, since a std::mutex cannot be locked twice by one
 * thread. In each block the voices add into their category's bus, the bus takes its level, switch,
 * duck and pause gains, and the sum passes the limiter.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The balance: the voice on top, the music under everything, effects
// between, a tap's click clear of the music. The levels were set by
// measuring the whole game's mix (docs/audio.md has the figures).
const MixRules kMixRules = {
    .levelsDb = {/*music*/ -8, /*voice*/ 0, /*effects*/ -8, /*interface*/ -12},
    .duckDb = {/*music*/ -6, /*voice*/ 0, /*effects*/ -4, /*interface*/ 0},
    .duckAttack = 0.08,
    .duckRelease = 0.6,
    .switchFade = 0.03,
    .stopFade = 0.012,
    .pauseFade = 0.01,
    .ceilingDb = -1,
    .limiterRelease = 0.15,
};

// Amplitude decibels: 0 gives 1, -6 about 0.50, -12 about 0.25.
float dbToGain(float db) { return std::pow(10.0f, db / 20); }

namespace {

// Step of a linear ramp that crosses 0 to 1 in the given time: 0.01 s is 441 samples, so 1/441 a
// sample. The time must not be 0.
float perSample(double seconds) { return float(1 / (seconds * kMixRate)); }
// The share of the way a one-pole smoother goes in one sample.
float onePole(double seconds) { return float(1 - std::exp(-1 / (seconds * kMixRate))); }

// Stops exactly on the target instead of overshooting, which lets render() compare the pause and
// switch gains with == to see whether they have arrived.
float approach(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

Mixer::Mixer(const MixRules& rules)
    : rules_(rules),
      voices_(kVoices),
      duckAttack_(onePole(rules.duckAttack)),
      duckRelease_(onePole(rules.duckRelease)),
      switchStep_(perSample(rules.switchFade)),
      stopStep_(perSample(rules.stopFade)),
      pauseStep_(perSample(rules.pauseFade)),
      limiter_(dbToGain(rules.ceilingDb), rules.limiterRelease) {
    // All gains start at rest, so the first sounds are not faded in by the categories.
    for (std::size_t c = 0; c < kSoundCategories; ++c) {
        level_[c] = dbToGain(rules.levelsDb[c]);
        switchGain_[c] = 1;
        duckGain_[c] = 1;
    }
}

// A handle holds the slot in its low 8 bits and the slot's generation above them: slot 5 in
// generation 3 is 3 * 256 + 5 = 773. A handle kept after its clip ended, or after its slot was
// taken by another clip, fails the clip or generation test and gives null.
Mixer::Voice* Mixer::find(Handle h) {
    const std::size_t slot = h & 0xff;
    if (h == 0 || slot >= voices_.size()) return nullptr;
    Voice& v = voices_[slot];
    return v.clip && v.generation == (h >> 8) ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(Handle h) const { return const_cast<Mixer*>(this)->find(h); }

// Refuses a null or empty clip, which also spares mixVoice() from looping over no samples. The
// lock must be held.
Mixer::Handle Mixer::start(std::shared_ptr<const SoundClip> clip, const Play& how, bool fadeIn) {
    if (!clip || clip->samples.empty()) return 0;
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.clip; });
    if (free == voices_.end()) return 0;
    // Read before the slot is overwritten, because the new Voice replaces the old count. It wraps
    // at 24 bits to fit the handle and skips 0, so that slot 0 can never yield handle 0, which
    // means no sound.
    const std::uint32_t generation = (free->generation + 1) & 0xffffff;
    *free = Voice{.clip = std::move(clip),
                  .gain = how.gain,
                  .fade = fadeIn ? 0.0f : 1.0f,
                  .fadeStep = fadeIn ? stopStep_ : 0.0f,
                  .category = how.category,
                  .loop = how.loop,
                  .generation = generation == 0 ? 1 : generation};
    return free->generation << 8 | Handle(free - voices_.begin());
}

// The ramp goes down from wherever the fade stands, so a voice stopped halfway through its fade-in
// leaves in half the time. The slot stays taken until mixVoice() brings the fade to 0.
void Mixer::fadeOut(Voice& v) {
    v.stopping = true;
    v.fadeStep = -stopStep_;
}

Mixer::Handle Mixer::play(std::shared_ptr<const SoundClip> clip, const Play& how) {
    std::lock_guard lock(mutex_);
    return start(std::move(clip), how, false);
}

// Both ramps use the same step, so an old voice at full fade and the new one add up to 1
// throughout. The old voice keeps its slot meanwhile, so a restart needs a second one; with none
// free it returns 0 and the old clip still fades out. An old voice already stopping gets no
// crossfade: the new start comes in at full level.
Mixer::Handle Mixer::restart(Handle old, std::shared_ptr<const SoundClip> clip, const Play& how) {
    std::lock_guard lock(mutex_);
    Voice* v = find(old);
    const bool sounding = v && !v->stopping;
    if (sounding) fadeOut(*v);
    return start(std::move(clip), how, sounding);
}

void Mixer::stop(Handle h) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(h); v && !v->stopping) fadeOut(*v);
}

bool Mixer::playing(Handle h) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(h);
    return v && !v->stopping;
}

// Only the flag changes here; render() glides the gain. Voices of a silent category keep
// advancing, so their clips still end on time.
void Mixer::setOn(SoundCategory category, bool on) {
    std::lock_guard lock(mutex_);
    on_[std::size_t(category)] = on;
}

void Mixer::setPaused(bool on) {
    std::lock_guard lock(mutex_);
    paused_ = on;
}

// Counts voices that are fading out too, unlike playing().
std::size_t Mixer::voices() const {
    std::lock_guard lock(mutex_);
    return std::size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip != nullptr; }));
}

// A line that is fading out no longer counts, so the other categories start to rise during its
// fade. A line held by a pause does count, which keeps the dip in place until play resumes.
bool Mixer::voiceLineSounds() const {
    if (!on_[std::size_t(SoundCategory::Voice)]) return false;
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) {
        return v.clip && !v.stopping && v.category == SoundCategory::Voice;
    });
}

// Adds to the bus, so render() must clear it first. The voice frees its own slot at the end of its
// clip or fade.
void Mixer::mixVoice(Voice& v, std::array<std::array<float, kBlock>, kSoundCategories>& buses, std::size_t n) {
    const std::vector<float>& samples = v.clip->samples;
    std::array<float, kBlock>& bus = buses[std::size_t(v.category)];
    for (std::size_t i = 0; i < n; ++i) {
        // Tested before the read: a clip whose last sample falls on the end of a block holds its
        // slot until the next block.
        if (v.pos == samples.size()) {
            if (!v.loop) {
                v.clip.reset();
                return;
            }
            v.pos = 0;
        }
        bus[i] += samples[v.pos++] * v.gain * v.fade;
        if (v.fadeStep != 0) {
            v.fade += v.fadeStep;
            if (v.fade >= 1) {
                v.fade = 1, v.fadeStep = 0;
            } else if (v.fade <= 0) {
                v.clip.reset();
                return;
            }
        }
    }
}

// The limiter is fed every sample, silent ones too, because its output lags its input. Stem spans,
// when given, must be at least as long as the output.
void Mixer::render(std::span<float> out, const Stems* stems) {
    std::lock_guard lock(mutex_);
    std::array<std::array<float, kBlock>, kSoundCategories> buses;
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t n = std::min(kBlock, out.size() - done);
        // Paused, the game's sounds hold where they are; a tap's own short
        // sound rings on (the tap that brought up an advert is heard whole).
        const bool held = paused_ && run_ == 0;
        for (auto& bus : buses) std::fill_n(bus.begin(), n, 0.0f);
        for (Voice& v : voices_)
            if (v.clip && (!held || v.category == SoundCategory::Interface)) mixVoice(v, buses, n);
        // Under a voice line each category heads for its dip, and back up after it.
        std::array<float, kSoundCategories> duckTarget;
        // Asked after the voices were mixed, so a line that ended in this block no longer ducks
        // it. The answer holds for the whole block, at most 256 samples or about 6 ms.
        const bool ducking = voiceLineSounds();
        for (std::size_t c = 0; c < kSoundCategories; ++c) duckTarget[c] = ducking ? dbToGain(rules_.duckDb[c]) : 1;
        const float runTarget = paused_ ? 0.0f : 1.0f;
        const std::size_t tap = std::size_t(SoundCategory::Interface);
        // The comparison is exact: one gain off its target sends the whole block down the
        // per-sample path below. Both paths multiply the same four gains.
        bool settled = run_ == runTarget;
        for (std::size_t c = 0; c < kSoundCategories; ++c)
            settled = settled && switchGain_[c] == (on_[c] ? 1.0f : 0.0f) && duckGain_[c] == duckTarget[c];
        if (settled) {
            // Nothing is gliding: one gain a category for the whole block.
            std::array<float, kSoundCategories> gain;
            for (std::size_t c = 0; c < kSoundCategories; ++c)
                gain[c] = level_[c] * switchGain_[c] * duckGain_[c] * (c == tap ? 1.0f : run_);
            for (std::size_t i = 0; i < n; ++i) {
                float sum = 0;
                for (std::size_t c = 0; c < kSoundCategories; ++c) {
                    const float s = buses[c][i] * gain[c];
                    if (stems) (*stems)[c][done + i] = s;
                    sum += s;
                }
                out[done + i] = limiter_.process(sum);
            }
            done += n;
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Moved once a sample, outside the category loop, so all paused categories share one
            // ramp. Clips keep advancing until it reaches 0, and advance again from the first
            // block after a resume.
            run_ = approach(run_, runTarget, pauseStep_);
            float sum = 0;
            for (std::size_t c = 0; c < kSoundCategories; ++c) {
                switchGain_[c] = approach(switchGain_[c], on_[c] ? 1.0f : 0.0f, switchStep_);
                const float target = duckTarget[c];
                // The direction picks the speed: attack on the way down, release on the way up,
                // even if the target turns in mid-glide.
                duckGain_[c] += (target - duckGain_[c]) * (target < duckGain_[c] ? duckAttack_ : duckRelease_);
                // A glide ends where it can no longer be heard moving.
                if (std::abs(target - duckGain_[c]) < 1e-5f) duckGain_[c] = target;
                const float s = buses[c][i] * level_[c] * switchGain_[c] * duckGain_[c] * (c == tap ? 1.0f : run_);
                if (stems) (*stems)[c][done + i] = s;
                sum += s;
            }
            out[done + i] = limiter_.process(sum);
        }
        done += n;
    }
}

}  // namespace engine
