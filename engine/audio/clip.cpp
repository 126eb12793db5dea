/*
 * Turns an OGG Vorbis file into a mono float clip at kMixRate. decodeClip reads the whole file,
 * decodes it in blocks, averages the channels of each frame and hands the result to resample,
 * which also works alone on any mono samples. resample builds a table of windowed-sinc filters,
 * one per fractional position, then forms each output sample as a weighted sum of nearby input. It
 * reports bad rates as std::invalid_argument, which decodeClip rethrows as SoundClipError with the
 * file's name.
 */
#include "engine/audio/clip.h"

#include <cmath>
#include <numeric>
#include <string>

#include "engine/data/files.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

// The longest clip file the game ships is well under a megabyte.
constexpr std::size_t kMaxClipBytes = std::size_t(16) << 20;
// Zero crossings of the sinc on each side, at the lower of the two rates.
constexpr int kHalfTaps = 16;
// Bounds the filter table, since rates with a small common divisor need a row for nearly every
// output position.
constexpr int kMaxPhases = 8192;
constexpr double kPi = 3.14159265358979323846;

// The limit at zero is 1; computing it directly would give 0/0.
double sinc(double x) { return x == 0 ? 1 : std::sin(kPi * x) / (kPi * x); }

// Blackman window over [-1, 1].
double window(double x) { return 0.42 + 0.5 * std::cos(kPi * x) + 0.08 * std::cos(2 * kPi * x); }

}  // namespace

std::vector<float> resample(std::span<const float> in, int fromRate, int toRate) {
    if (fromRate <= 0 || toRate <= 0 || fromRate > 384000 || toRate > 384000)
        throw std::invalid_argument("resample: rates must be from 1 Hz to 384 kHz");
    // Equal rates skip the filter, so the samples come back unchanged.
    if (fromRate == toRate) return {in.begin(), in.end()};
    const int g = std::gcd(fromRate, toRate);
    // For 44100 to 48000, g is 300, so phases is 160 and step is 147: output 160 lands exactly on
    // input 147 and the rows repeat.
    const int phases = toRate / g, step = fromRate / g;  // output n sits at input n * step / phases
    if (phases > kMaxPhases)
        throw std::invalid_argument("resample: " + std::to_string(fromRate) + " Hz to " + std::to_string(toRate) +
                                    " Hz has too many phases");
    // Cut-off just under the lower Nyquist frequency, in input samples.
    const double cutoff = 0.95 * std::min(1.0, double(toRate) / fromRate);
    // Downsampling lowers the cut-off and so widens the filter: 96000 to 48000 gives a cutoff of
    // 0.475, a reach of 34 and 68 taps.
    const int reach = int(std::ceil(kHalfTaps / cutoff));
    const int taps = 2 * reach;
    // One row of taps per phase, each row normalised so a constant stays constant.
    std::vector<float> table(std::size_t(phases) * taps);
    for (int p = 0; p < phases; ++p) {
        const double frac = double(p) / phases;
        double sum = 0;
        for (int k = 0; k < taps; ++k) {
            const double x = (k - reach + 1) - frac;  // input offset from the output's position
            // The cosine window is periodic, so it must be cut to zero at the edge of its range;
            // only the last tap of phase 0 gets there.
            const double w = std::abs(x) < reach ? cutoff * sinc(cutoff * x) * window(x / reach) : 0;
            table[std::size_t(p) * taps + k] = float(w);
            sum += w;
        }
        for (int k = 0; k < taps; ++k) table[std::size_t(p) * taps + k] = float(table[std::size_t(p) * taps + k] / sum);
    }
    // Rounds up, so 100 samples from 44100 to 48000 give 109. Empty input gives empty output.
    const std::size_t outLength = std::size_t((std::uint64_t(in.size()) * phases + step - 1) / step);
    std::vector<float> out(outLength);
    for (std::size_t n = 0; n < outLength; ++n) {
        const std::uint64_t at = std::uint64_t(n) * step;
        const long base = long(at / phases);
        const float* row = &table[std::size_t(at % phases) * taps];
        float acc = 0;
        for (int k = 0; k < taps; ++k) {
            const long i = base + k - reach + 1;
            // Input beyond either end counts as silence, and the row is not renormalised there.
            if (i >= 0 && i < long(in.size())) acc += row[k] * in[std::size_t(i)];
        }
        out[n] = acc;
    }
    return out;
}

SoundClip decodeClip(const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = readFile(file, kMaxClipBytes);
    } catch (const FileError& e) {
        throw SoundClipError(e.what());
    }
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                                           &error, nullptr);
    if (!v) throw SoundClipError(file.string() + ": not an OGG Vorbis file (decoder error " + std::to_string(error) + ")");
    // Closes the decoder on every way out, including throws. The decoder reads from bytes, which
    // is declared earlier and so outlives it.
    struct Closer {
        stb_vorbis* v;
        ~Closer() { stb_vorbis_close(v); }
    } closer{v};
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.sample_rate < 1) throw SoundClipError(file.string() + ": has no sound in it");
    std::vector<float> mono;
    mono.reserve(stb_vorbis_stream_length_in_samples(v));
    // The size counts floats, not frames: stereo yields at most 2048 frames per call.
    float buffer[4096];
    for (;;) {
        // Interleaved frames, folded to mono as they come.
        const int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, buffer, 4096);
        if (frames <= 0) break;
        for (int f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < info.channels; ++c) sum += buffer[f * info.channels + c];
            // Dividing by the channel count keeps a full-scale signal in all channels from
            // exceeding full scale.
            mono.push_back(sum / float(info.channels));
        }
    }
    if (mono.empty()) throw SoundClipError(file.string() + ": has no sound in it");
    try {
        return SoundClip{resample(mono, int(info.sample_rate), kMixRate)};
    } catch (const std::invalid_argument& e) {
        throw SoundClipError(file.string() + ": " + e.what());
    }
}

}  // namespace engine
