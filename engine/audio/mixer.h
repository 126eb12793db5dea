// The game's mix, written once for wherever the game is heard: the window's
// sound device pulls render() on its own thread, and the QA runner's --mix
// renders it frame by frame in simulated time. The rules (docs/audio.md):
//   - every clip plays in its category at that category's level (kLevels),
//     times its own loudness gain and its source's volume;
//   - while a voice line sounds, the music and the effects dip under it and
//     come back after it (kDucking);
//   - a stop fades out over a few milliseconds, and a restart of a clip that
//     still sounds crossfades into its new start, so neither clicks;
//   - a category switched off fades to silence and plays on silently;
//   - the sum goes through a look-ahead limiter whose ceiling lies under full
//     scale, so no sample clips, whatever plays together.
// Every call takes the mixer's lock, so they may come from another thread
// than render().
//
//   Mixer mixer;
//   auto h = mixer.play(clip, {.category = SoundCategory::Voice, .gain = 0.8f});
//   mixer.setOn(SoundCategory::Music, false);
//   mixer.render(block);                 // mono samples, at most the ceiling
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/audio/limiter.h"
#include "engine/media/sound.h"

namespace engine {

float dbToGain(float db);

struct MixRules {
    // Level of each category (music, voice, effects, interface), in dB, for a
    // clip at the reference loudness its catalogue gain brings it to.
    std::array<float, kSoundCategories> levelsDb;
    // How far each category dips while a voice line sounds, in dB.
    std::array<float, kSoundCategories> duckDb;
    double duckAttack, duckRelease;  // time constants, seconds
    double switchFade;               // a category switched off or on, seconds
    double stopFade;                 // a stopped clip, and a restart's crossfade, seconds
    double pauseFade;
    float ceilingDb;                 // the limiter's
    double limiterRelease;
};
extern const MixRules kMixRules;

class Mixer {
public:
    using Handle = std::uint32_t;  // 0: no sound
    struct Play {
        SoundCategory category = SoundCategory::Effects;
        float gain = 1;  // linear: the clip's loudness gain times its source's volume
        bool loop = false;
    };
    // Stems: each category's share of the mix as it reaches the limiter.
    using Stems = std::array<std::span<float>, kSoundCategories>;

    explicit Mixer(const MixRules& rules = kMixRules);

    // 0 when every voice is taken (the clip is not heard).
    Handle play(std::shared_ptr<const SoundClip> clip, const Play& how);
    // Fades `old` out while the new start fades in (a plain play if `old` is silent).
    Handle restart(Handle old, std::shared_ptr<const SoundClip> clip, const Play& how);
    void stop(Handle h);
    // Sounding (a stopped clip's fade-out does not count; a muted one does).
    bool playing(Handle h) const;
    void setOn(SoundCategory category, bool on);
    // Paused: the clips hold where they are and the output is silent, but
    // for interface sounds, which ring on to their end.
    void setPaused(bool on);

    // Renders the next samples of the mix (mono); with stems, also each category's share.
    void render(std::span<float> out, const Stems* stems = nullptr);
    // Sounding clips (tests, the benchmark).
    std::size_t voices() const;

private:
    static constexpr std::size_t kVoices = 64;
    static constexpr std::size_t kBlock = 256;
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        std::size_t pos = 0;
        float gain = 1;
        float fade = 1, fadeStep = 0;  // per-sample envelope: ramps in on a restart, out on a stop
        SoundCategory category = SoundCategory::Effects;
        bool loop = false;
        bool stopping = false;
        std::uint32_t generation = 0;
    };
    Voice* find(Handle h);
    const Voice* find(Handle h) const;
    Handle start(std::shared_ptr<const SoundClip> clip, const Play& how, bool fadeIn);
    void fadeOut(Voice& v);
    void mixVoice(Voice& v, std::array<std::array<float, kBlock>, kSoundCategories>& buses, std::size_t n);
    bool voiceLineSounds() const;

    const MixRules rules_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::array<bool, kSoundCategories> on_ = {true, true, true, true};
    std::array<float, kSoundCategories> level_{}, switchGain_{}, duckGain_{};
    bool paused_ = false;
    float run_ = 1;  // fades to 0 on a pause; at 0 nothing advances
    float duckAttack_, duckRelease_, switchStep_, stopStep_, pauseStep_;
    Limiter limiter_;
};

}  // namespace engine
