// The mixing rules on synthetic clips: levels per category, ducking under a
// voice line, fades on stop and restart, category switches, pause, the
// limiter's ceiling, and the resampler the clips go through.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/clip.h"
#include "engine/audio/limiter.h"
#include "engine/audio/mixer.h"

namespace {

using engine::kMixRate;
using engine::Mixer;
using engine::SoundCategory;

constexpr double kPi = 3.14159265358979323846;

// A flat signal turns each output sample into a direct reading of the gain applied to it, so tests
// can check levels from a single sample.
std::shared_ptr<const engine::SoundClip> constant(float value, double seconds) {
    return std::make_shared<engine::SoundClip>(engine::SoundClip{std::vector<float>(std::size_t(seconds * kMixRate), value)});
}

// The phase starts at zero, so a clip whose length is a whole number of cycles loops or restarts
// without a jump.
std::shared_ptr<const engine::SoundClip> sine(double hz, double seconds, float amplitude = 0.5f) {
    std::vector<float> s(std::size_t(seconds * kMixRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = amplitude * float(std::sin(2 * kPi * hz * double(i) / kMixRate));
    return std::make_shared<engine::SoundClip>(engine::SoundClip{std::move(s)});
}

// Rendering is what moves the mixer's time forward. Calls follow on from each other, so a test's
// timeline is the sum of its render lengths.
std::vector<float> render(Mixer& mixer, double seconds) {
    std::vector<float> out(std::size_t(seconds * kMixRate));
    mixer.render(out);
    return out;
}

float peak(const std::vector<float>& v) {
    float p = 0;
    for (float s : v) p = std::max(p, std::abs(s));
    return p;
}

// Stands in for hearing a click: a sudden jump shows as a large difference between neighbours. A
// jump between two separate buffers goes unseen unless they are joined first.
float largestStep(const std::vector<float>& v) {
    float step = 0;
    for (std::size_t i = 1; i < v.size(); ++i) step = std::max(step, std::abs(v[i] - v[i - 1]));
    return step;
}

TEST(Mixer, EachCategoryPlaysAtItsLevel) {
    for (SoundCategory c : engine::kEverySoundCategory) {
        SCOPED_TRACE(std::string(engine::categoryName(c)));
        Mixer mixer;
        mixer.play(constant(0.1f, 1), {.category = c, .gain = 0.5f, .loop = true});
        // Only the last sample is read, because the limiter delays the sound and the first samples
        // out are silence.
        std::vector<float> out = render(mixer, 0.2);
        const float expected = 0.1f * 0.5f * engine::dbToGain(engine::kMixRules.levelsDb[std::size_t(c)]);
        EXPECT_NEAR(out.back(), expected, 1e-5);
    }
}

TEST(Mixer, TheMusicAndEffectsDipUnderAVoiceLineAndComeBack) {
    Mixer mixer;
    mixer.play(constant(0.1f, 1), {.category = SoundCategory::Music, .loop = true});
    mixer.play(constant(0.1f, 1), {.category = SoundCategory::Effects, .loop = true});
    // The tables are indexed by the category's enum value, here 0 for Music and 2 for Effects;
    // reordering the enum would break these literals.
    const float music = 0.1f * engine::dbToGain(engine::kMixRules.levelsDb[0]);
    const float effects = 0.1f * engine::dbToGain(engine::kMixRules.levelsDb[2]);
    EXPECT_NEAR(render(mixer, 0.1).back(), music + effects, 1e-5);

    // A silent voice line: all that is heard is the others' dip.
    mixer.play(constant(0, 1), {.category = SoundCategory::Voice});
    // The voice line is as long as this render, so the dip still holds at the last sample.
    std::vector<float> during = render(mixer, 1);
    const float dipped = music * engine::dbToGain(engine::kMixRules.duckDb[0]) +
                         effects * engine::dbToGain(engine::kMixRules.duckDb[2]);
    EXPECT_NEAR(during.back(), dipped, 1e-4);
    // Well under way within a quarter second: a line's first word is clear.
    EXPECT_LT(during[std::size_t(0.25 * kMixRate)] - dipped, 0.1f * (music + effects - dipped));
    // The line has ended by now, and four seconds leave the gains time to climb back to their full
    // levels.
    EXPECT_NEAR(render(mixer, 4).back(), music + effects, 1e-4);
}

TEST(Mixer, AVoiceLineSwitchedOffDucksNothing) {
    Mixer mixer;
    mixer.setOn(SoundCategory::Voice, false);
    mixer.play(constant(0.1f, 1), {.category = SoundCategory::Music, .loop = true});
    // This line is not silent, so the check below shows two things at once: it adds nothing to the
    // output and it does not pull the music down.
    mixer.play(constant(0.1f, 1), {.category = SoundCategory::Voice});
    EXPECT_NEAR(render(mixer, 0.5).back(), 0.1f * engine::dbToGain(engine::kMixRules.levelsDb[0]), 1e-5);
}

TEST(Mixer, AStopFadesOutAndARestartCrossfadesWithoutAClick) {
    Mixer mixer;
    // 100 Hz: a whole number of cycles in 0.2 s, as a clip made to be restarted every 0.2 s.
    auto hum = sine(100, 2);
    Mixer::Handle h = mixer.play(hum, {.category = SoundCategory::Effects, .gain = 2});
    std::vector<float> heard = render(mixer, 0.2);
    for (int round = 0; round < 5; ++round) {
        // The handle returned by restart replaces the old one, and it is the one that stop needs
        // below.
        h = mixer.restart(h, hum, {.category = SoundCategory::Effects, .gain = 2});
        std::vector<float> more = render(mixer, 0.2);
        // The pieces are joined so that a jump exactly where one render meets the next is measured
        // too.
        heard.insert(heard.end(), more.begin(), more.end());
    }
    // Restarted in phase, the crossfade is seamless: as smooth as the tone itself.
    const float toneStep = float(2 * kPi * 100 / kMixRate) * peak(heard);
    EXPECT_LT(largestStep(heard), toneStep * 1.05f);
    // One play and five restarts leave a single voice: those faded out by a restart have given up
    // their places.
    EXPECT_EQ(mixer.voices(), 1u);

    mixer.stop(h);
    // The handle counts as stopped at once, although the fade has yet to be rendered. The voice
    // itself is freed only once the fade has run out, within the 0.05 s below.
    EXPECT_FALSE(mixer.playing(h));
    std::vector<float> tail = render(mixer, 0.05);
    EXPECT_LT(largestStep(tail), toneStep * 1.05f);
    EXPECT_EQ(tail.back(), 0);
    EXPECT_EQ(mixer.voices(), 0u);
}

TEST(Mixer, ACategorySwitchedOffIsSilentAndPlaysOn) {
    Mixer mixer;
    // A ramp, so the sample heard tells how far the clip has got.
    std::vector<float> ramp(kMixRate);
    // The value of a sample is its own time in seconds: the one at 0.5 s is 0.5.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / kMixRate;
    Mixer::Handle h =
        mixer.play(std::make_shared<engine::SoundClip>(engine::SoundClip{ramp}), {.category = SoundCategory::Music});
    render(mixer, 0.1);
    mixer.setOn(SoundCategory::Music, false);
    // Long enough for the switch-off fade to end in exact silence. The step limit shows that it
    // was a fade and not a cut.
    std::vector<float> off = render(mixer, 0.3);
    EXPECT_EQ(off.back(), 0);
    EXPECT_LT(largestStep(off), 0.01f);
    EXPECT_TRUE(mixer.playing(h));
    mixer.setOn(SoundCategory::Music, true);
    std::vector<float> on = render(mixer, 0.1);
    // Dividing by the level leaves the ramp's own value, the clip's position. That is 0.1 + 0.3 +
    // 0.1 = 0.5 s, which holds only if the clip ran on while it was off.
    const float level = engine::dbToGain(engine::kMixRules.levelsDb[0]);
    // 0.5 s in, less the limiter's look-ahead.
    EXPECT_NEAR(on.back() / level, (0.5 * kMixRate - double(engine::Limiter::kLookahead - 1)) / kMixRate, 1e-3);
}

// A pause holds the game's clips and silences them; a tap's click rings on
// (the tap that brings up an advert is heard whole).
TEST(Mixer, APauseHoldsEveryClipButATapsClick) {
    Mixer mixer;
    // Half of this 0.2 s clip plays before the pause, which leaves 0.1 s to account for
    // afterwards.
    Mixer::Handle h = mixer.play(constant(0.1f, 0.2), {.category = SoundCategory::Voice});
    render(mixer, 0.1);
    Mixer::Handle click = mixer.play(constant(0.1f, 0.1), {.category = SoundCategory::Interface});
    mixer.setPaused(true);
    std::vector<float> paused = render(mixer, 0.05);
    const float tap = 0.1f * engine::dbToGain(engine::kMixRules.levelsDb[std::size_t(SoundCategory::Interface)]);
    // Only the click's level is left, so the voice clip has already faded out completely.
    EXPECT_NEAR(paused.back(), tap, 1e-5);
    render(mixer, 0.1);  // the click's own end
    // Far longer than the 0.1 s the voice clip has left: if its position moved during the pause,
    // it would have ended here.
    paused = render(mixer, 5);
    EXPECT_EQ(paused.back(), 0);
    EXPECT_LT(largestStep(paused), 0.01f);
    EXPECT_FALSE(mixer.playing(click));
    EXPECT_TRUE(mixer.playing(h));
    mixer.setPaused(false);
    // Uses up 0.05 s of the remaining 0.1 s, so the clip still plays; the next 0.1 s takes it past
    // its end.
    render(mixer, 0.05);
    EXPECT_TRUE(mixer.playing(h));
    render(mixer, 0.1);
    EXPECT_FALSE(mixer.playing(h));
}

TEST(Mixer, AllVoicesTakenIsSilenceNotAFault) {
    Mixer mixer;
    auto clip = constant(0.001f, 0.01);
    std::vector<Mixer::Handle> handles;
    // The mixer has 64 voices. Each play here must get a real handle, and the one after them gets
    // 0, the handle that means no voice.
    for (int i = 0; i < 64; ++i) handles.push_back(mixer.play(clip, {}));
    EXPECT_EQ(std::count(handles.begin(), handles.end(), 0u), 0);
    EXPECT_EQ(mixer.play(clip, {}), 0u);
    EXPECT_FALSE(mixer.playing(0));
    // Outlasts the 0.01 s clips, so their voices are free again for the next play.
    render(mixer, 0.02);
    // A handle whose clip ended never names the clip that takes its place.
    Mixer::Handle next = mixer.play(clip, {});
    EXPECT_NE(next, 0u);
    EXPECT_TRUE(std::none_of(handles.begin(), handles.end(), [&](Mixer::Handle h) { return mixer.playing(h); }));
}

// Whatever plays together, nothing passes the ceiling; alone, a quiet sound
// passes untouched, only late by the look-ahead.
TEST(Limiter, NothingPassesTheCeilingAndQuietSoundPassesUntouched) {
    Mixer mixer;
    // Twelve full-scale tones from 55 to 660 Hz, each with a gain of 3, add up to far more than
    // the limiter may let through.
    for (int i = 0; i < 12; ++i)
        mixer.play(sine(55.0 * (i + 1), 1, 1), {.category = SoundCategory::Voice, .gain = 3, .loop = true});
    std::vector<float> loud = render(mixer, 1);
    EXPECT_LE(peak(loud), engine::dbToGain(engine::kMixRules.ceilingDb));
    // The peak must also come within half a decibel of the ceiling, so a limiter that simply
    // turned everything down would fail.
    EXPECT_GT(peak(loud), engine::dbToGain(engine::kMixRules.ceilingDb - 0.5f));

    engine::Limiter limiter(0.5f, 0.1);
    std::vector<float> in(2000), out(in.size());
    // Peaks at 0.3, below the ceiling of 0.5, so the gain has no reason to leave 1.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = 0.3f * float(std::sin(double(i) * 0.05));
    std::transform(in.begin(), in.end(), out.begin(), [&](float s) { return limiter.process(s); });
    // Output i is input i - (kLookahead - 1). The loop starts at the first output that has an
    // input behind it.
    for (std::size_t i = engine::Limiter::kLookahead - 1; i < in.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], in[i - (engine::Limiter::kLookahead - 1)]) << i;
    // A lone spike: met by a gain that has glided down, not a step.
    engine::Limiter spiky(0.5f, 0.1);
    std::vector<float> spike(400, 0.2f), limited;
    // To fit under 0.5, a sample of 2 has to be scaled by 0.25.
    spike[200] = 2;
    for (float s : spike) limited.push_back(spiky.process(s));
    EXPECT_LE(peak(limited), 0.5f);
    float gainStep = 0;
    for (std::size_t i = 1 + engine::Limiter::kLookahead; i < 200; ++i)
        gainStep = std::max(gainStep, std::abs(limited[i] - limited[i - 1]));
    EXPECT_LT(gainStep, 0.2f * 0.8f / float(engine::Limiter::kLookahead) * 1.5f);
}

TEST(Resample, KeepsTheToneAndDropsWhatTheLowerRateCannotHold) {
    auto tone = [](double hz, int rate, double seconds) {
        std::vector<float> s(std::size_t(seconds * rate));
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = float(std::sin(2 * kPi * hz * double(i) / rate));
        return s;
    };
    // Measures the level over part of a buffer, so that the caller can leave out the ends.
    auto rms = [](const std::vector<float>& v, std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
        return std::sqrt(sum / double(to - from));
    };
    // The expected rms is 1 / sqrt(2) for a full-scale sine that survives, and 0 for one that is
    // filtered out. Going down to 22050 Hz, the limit is 11025 Hz, and 15000 Hz lies above it.
    struct Case { int from, to; double hz, rms; };
    const Case cases[] = {
        {22050, 44100, 1000, 1 / std::sqrt(2.0)},  // the voice lines
        {32000, 44100, 3000, 1 / std::sqrt(2.0)},
        {48000, 44100, 8000, 1 / std::sqrt(2.0)},
        {44100, 22050, 15000, 0},                  // above the lower Nyquist frequency: gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        std::vector<float> out = engine::resample(tone(c.hz, c.from, 0.5), c.from, c.to);
        EXPECT_NEAR(double(out.size()), 0.5 * c.to, 1);
        // Only the middle half counts, since near the ends the resampler has no samples on one
        // side to work with.
        EXPECT_NEAR(rms(out, out.size() / 4, out.size() * 3 / 4), c.rms, 0.01);
    }
    std::vector<float> dc(1000, 0.25f);
    std::vector<float> up = engine::resample(dc, 22050, 44100);
    // A constant must keep its value, which shows that the resampler's overall gain is 1.
    EXPECT_NEAR(up[up.size() / 2], 0.25f, 1e-4);
    // Neighbouring whole numbers share no factor, so this ratio cannot be reduced; such a pair of
    // rates is refused with an exception.
    EXPECT_THROW(engine::resample(dc, 44100, 44099), std::invalid_argument);
}

TEST(SoundClip, AFileThatIsNotVorbisNamesItself) {
    auto file = std::filesystem::temp_directory_path() / "jf_not_vorbis.ogg";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // decoder opens the file.
    std::ofstream(file) << "not a sound";
    try {
        engine::decodeClip(file);
        ADD_FAILURE() << "decoded";
    } catch (const engine::SoundClipError& e) {
        EXPECT_NE(std::string(e.what()).find("jf_not_vorbis.ogg: not an OGG Vorbis file"), std::string::npos) << e.what();
    }
    std::filesystem::remove(file);
    // With the file gone, the same call covers a missing file, which must raise the same exception
    // type.
    EXPECT_THROW(engine::decodeClip(file), engine::SoundClipError);
}

}  // namespace
