// A sound clip as the mixer plays it: mono float samples at the mix rate.
// decodeClip reads an OGG Vorbis file, folds its channels to mono and brings
// it to the mix rate with a band-limited resampler, once, when the clip is
// first played.
//
//   engine::SoundClip click = engine::decodeClip(audioDir / "click.ogg");   // throws SoundClipError
//   std::vector<float> up = engine::resample(samples, 22050, engine::kMixRate);
#pragma once

#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace engine {

// Samples a second of the mix, the window's device and --mix alike.
inline constexpr int kMixRate = 44100;

struct SoundClip {
    std::vector<float> samples;  // mono, at kMixRate
};

// "FILE: not an OGG Vorbis file", "FILE: cannot be read: ..."
struct SoundClipError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

SoundClip decodeClip(const std::filesystem::path& file);

// Windowed-sinc resampling of mono samples; the band above the lower rate's
// Nyquist frequency is filtered out. Rates from 1 Hz up to 384 kHz whose
// ratio has at most 8192 phases (every rate in use: 8, 11.025, 16, 22.05,
// 24, 32, 44.1, 48 kHz); throws std::invalid_argument otherwise.
std::vector<float> resample(std::span<const float> in, int fromRate, int toRate);

}  // namespace engine
