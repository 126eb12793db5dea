/*
 * Streams float samples to disk as 16-bit PCM behind a header whose size is not known until the
 * end. open() writes a header with size 0 to hold the place, write() converts and appends while
 * counting bytes, and close() goes back to fill in the real sizes. The first failure stops further
 * samples, but close() still completes the header.
 */
#include "app/qa/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace app {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
// The RIFF size field is 32 bits.
constexpr std::uint64_t kMostDataBytes = 0xffffffffu - kHeaderBytes;

void put16(unsigned char* at, std::uint16_t v) { at[0] = v & 0xff, at[1] = v >> 8; }
void put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = (v >> (8 * i)) & 0xff;
}

// The canonical 44-byte header of 16-bit PCM.
std::array<unsigned char, kHeaderBytes> header(int channels, int rate, std::uint32_t dataBytes) {
    std::array<unsigned char, kHeaderBytes> h{};
    std::memcpy(&h[0], "RIFF", 4);
    // The size leaves out the first 8 bytes of the file: 1000 bytes of data give 1036.
    put32(&h[4], dataBytes + kHeaderBytes - 8);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);
    put16(&h[20], 1);
    put16(&h[22], std::uint16_t(channels));
    put32(&h[24], std::uint32_t(rate));
    // Bytes per second, two per sample: mono at 44100 gives 88200.
    put32(&h[28], std::uint32_t(rate * channels * 2));
    put16(&h[32], std::uint16_t(channels * 2));
    put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], dataBytes);
    return h;
}

}  // namespace

std::unique_ptr<WavWriter> WavWriter::open(const std::string& path, int channels, int rate, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return nullptr;
    }
    auto wav = std::unique_ptr<WavWriter>(new WavWriter(file, path, channels, rate));
    auto h = header(channels, rate, 0);
    // A failure here still returns a writer, with the reason in failure().
    if (std::fwrite(h.data(), 1, h.size(), file) != h.size()) wav->fail(std::strerror(errno));
    return wav;
}

WavWriter::WavWriter(std::FILE* file, std::string path, int channels, int rate)
    : file_(file), path_(std::move(path)), channels_(channels), rate_(rate) {}

// Closes the file without touching the header, so close() must come first for the sizes to be
// right.
WavWriter::~WavWriter() {
    if (file_) std::fclose(file_);
}

void WavWriter::fail(const std::string& why) {
    // The first reason stays; later failures usually only follow from it.
    if (!failure_) failure_ = why;
}

void WavWriter::write(std::span<const float> interleaved) {
    if (failure_ || !file_) return;
    const std::uint64_t bytes = interleaved.size() * 2;
    if (dataBytes_ + bytes > kMostDataBytes) {
        // Mono at 44100 gives 811 minutes, rounded down.
        const auto minutes = kMostDataBytes / (2ull * std::uint64_t(channels_) * std::uint64_t(rate_)) / 60;
        return fail("a WAV file holds at most " + std::to_string(minutes) + " minutes of it");
    }
    buffer_.resize(interleaved.size());
    std::transform(interleaved.begin(), interleaved.end(), buffer_.begin(), [](float s) {
        // The cast drops the fraction, so half is added away from zero first: 0.5 scales to
        // 16383.5 and becomes 16384. Clamping keeps louder samples from overflowing.
        const float scaled = std::clamp(s, -1.0f, 1.0f) * 32767;
        return std::int16_t(scaled + (scaled < 0 ? -0.5f : 0.5f));  // to the nearest
    });
    // WAV is little-endian, as every machine the game runs on.
    if (std::fwrite(buffer_.data(), 2, buffer_.size(), file_) != buffer_.size())
        return fail(std::strerror(errno ? errno : ENOSPC));
    dataBytes_ += bytes;
}

void WavWriter::close() {
    // A second call does nothing.
    if (!file_) return;
    // After a failed write too: the header then tells the samples that were written whole.
    if (std::fflush(file_) != 0) fail(std::strerror(errno));
    auto h = header(channels_, rate_, std::uint32_t(dataBytes_));
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size())
        fail(std::strerror(errno));
    if (std::fclose(file_) != 0) fail(std::strerror(errno));
    file_ = nullptr;
}

}  // namespace app
