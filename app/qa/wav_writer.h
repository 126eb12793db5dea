// A 16-bit PCM WAV file written as the run goes: interleaved float samples
// (full scale 1) are rounded to 16 bits, and the header's sizes are put right
// when it is closed. A write that fails (a full disk), or a file grown past
// what a WAV file can hold, ends the writing with the reason in failure().
//
//   auto wav = app::WavWriter::open("mix.wav", 1, 44100, error);
//   wav->write(samples);
//   wav->close();
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace app {

class WavWriter {
public:
    // nullptr (and the reason in `error`) when the file cannot be created.
    static std::unique_ptr<WavWriter> open(const std::string& path, int channels, int rate, std::string& error);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    void write(std::span<const float> interleaved);
    // Writes the sizes into the header; a failure then shows in failure().
    void close();
    const std::optional<std::string>& failure() const { return failure_; }
    const std::string& path() const { return path_; }

private:
    WavWriter(std::FILE* file, std::string path, int channels, int rate);
    void fail(const std::string& why);

    std::FILE* file_;
    std::string path_;
    int channels_;
    int rate_;
    std::uint64_t dataBytes_ = 0;
    std::vector<std::int16_t> buffer_;
    std::optional<std::string> failure_;
};

}  // namespace app
