#include "app/qa/mix_recording.h"

#include "engine/core/engine.h"

namespace app {

namespace {
constexpr std::size_t kFrameSamples = engine::kMixRate / 60;
}

MixRecording::MixRecording(engine::Engine& engine)
    : engine_(&engine),
      player_(engine, mixer_, [&engine](const std::string& m) { engine.log(engine::LogLevel::Warning, m); }),
      out_(kFrameSamples) {
    for (auto& s : stem_) s.resize(kFrameSamples);
}

std::unique_ptr<MixRecording> MixRecording::open(engine::Engine& engine, const Options& options, std::string& error) {
    auto recording = std::unique_ptr<MixRecording>(new MixRecording(engine));
    auto create = [&](const std::optional<std::string>& path, int channels, std::unique_ptr<WavWriter>& into) {
        if (!path) return true;
        std::string why;
        into = WavWriter::open(*path, channels, engine::kMixRate, why);
        if (!into) error = "cannot write the file \"" + *path + "\": " + why;
        return into != nullptr;
    };
    if (!create(options.mix, 1, recording->mix_) ||
        !create(options.stems, int(engine::kSoundCategories), recording->stems_))
        return nullptr;
    // The first frame's sound is heard after its step: before it comes the
    // silence of the frame before, so a file's sample n is at simulated time
    // n / 44100 s, as the trace counts it.
    recording->write();
    return recording;
}

void MixRecording::afterStep() {
    const bool covered = engine_->pausedFrames() != pausedFrames_;
    pausedFrames_ = engine_->pausedFrames();
    player_.setPaused(covered);
    player_.update();
    if (!covered) return write();
    // Under the card the mixer runs on (a tap's click rings out there) but the game's clock,
    // which the file follows, stands still.
    std::fill(out_.begin(), out_.end(), 0.0f);
    engine::Mixer::Stems stems;
    for (std::size_t c = 0; c < engine::kSoundCategories; ++c) stems[c] = stem_[c];
    mixer_.render(out_, &stems);
}

void MixRecording::write() {
    if (!stems_) {
        mixer_.render(out_);
    } else {
        engine::Mixer::Stems stems;
        for (std::size_t c = 0; c < engine::kSoundCategories; ++c) stems[c] = stem_[c];
        mixer_.render(out_, &stems);
        interleaved_.resize(kFrameSamples * engine::kSoundCategories);
        for (std::size_t i = 0; i < kFrameSamples; ++i)
            for (std::size_t c = 0; c < engine::kSoundCategories; ++c)
                interleaved_[i * engine::kSoundCategories + c] = stem_[c][i];
        stems_->write(interleaved_);
    }
    if (mix_) mix_->write(out_);
}

void MixRecording::close() {
    if (mix_) mix_->close();
    if (stems_) stems_->close();
}

std::optional<std::string> MixRecording::failure() const {
    for (const auto* wav : {mix_.get(), stems_.get()})
        if (wav && wav->failure())
            return "the file \"" + wav->path() + "\" could not be written in full (" + *wav->failure() + ")";
    return std::nullopt;
}

}  // namespace app
