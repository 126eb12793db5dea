#include "app/session.h"

#include <iostream>

#include "app/autoplay/autoplay.h"
#include "app/qa/recorder.h"
#include "app/qa/trace_writer.h"
#include "backends/sdl/frame_clock.h"
#include "backends/sdl/platform.h"
#include "game/platform/stand_ins.h"
#include "game/register.h"
#include "game/shell/game_manager.h"
#include "game/shell/parents_corner.h"
#include "game/settings.h"

namespace app {

namespace {

// A demonstration that plays itself opens nothing outside the game: the
// address is in the "url" event, and the platform is asked for nothing else.
class DemoPlatform final : public engine::Platform {
public:
    // Keeps a pointer without owning it, so the wrapped platform must outlive this one.
    explicit DemoPlatform(engine::Platform& shown) : shown_(&shown) {}
    void openUrl(const std::string&) override {}
    std::string applicationId() const override { return shown_->applicationId(); }
    std::filesystem::path preferencesDir() const override { return shown_->preferencesDir(); }

private:
    engine::Platform* shown_;
};

}  // namespace

std::filesystem::path assetsDir(const Options& options) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    const std::filesystem::path binary = player::executableDir();
    const std::filesystem::path beside = binary / "assets";
    // With an error code, a failed lookup counts as "not a directory" instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside;
#ifdef JF_INSTALLED_ASSETS
    // Folds ".." in the text alone: /usr/bin/../share becomes /usr/share.
    std::filesystem::path installed = (binary / JF_INSTALLED_ASSETS).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
#endif
    return beside;
}

Session::Session(const Options& options, engine::Platform& platform, std::filesystem::path storeFile, Watcher watcher,
                 bool* incomplete)
    : incomplete_(incomplete) {
    if (options.trace) {
        std::string why;
        trace_ = TraceWriter::open(*options.trace, why);
        if (!trace_) unwritten("cannot write the trace file \"" + *options.trace + "\": " + why);
    }
    // A session starts where a fresh process starts, however many came before it in this one.
    game::resetProcessState();
    engine::EngineConfig config{assetsDir(options), std::move(storeFile), options.seed, game::settingKeys()};
    config.settingOverrides = settingOverrides(options);
    // In the order the QA runner traces them, so that a replay's trace compares line by line.
    if (trace_) config.onEvent = [trace = trace_.get()](const engine::Event& e) { trace->write(e.toJsonLine()); };
    if (options.autoplay) demoPlatform_ = std::make_unique<DemoPlatform>(platform);
    engine_ = std::make_unique<engine::Engine>(std::move(config), demoPlatform_ ? *demoPlatform_ : platform);
    game::registerGameComponents(engine_->components());
    // The parents' sound switches, as the store keeps them from earlier runs.
    game::applySoundSwitches(*engine_);
    game::platform::StandInConfig ads = game::platform::standInConfig(options.adsReady);
    ads.cardsCloseThemselves = watcher == Watcher::Nobody;
    standIns_ = std::make_unique<game::platform::StandIns>(*engine_, ads);
    if (options.record) {
        recorder_ = std::make_unique<Recorder>(*engine_, options, *options.record);
        // A recorder that failed to start is dropped here; from then on a null recorder_ means
        // "not recording", which step(), recording() and the destructor test.
        if (!recorder_->ok()) {
            recorder_->finish();
            unwritten("--record: " + recorder_->error() + "; the game is not recorded");
            recorder_.reset();
        }
    }
    if (options.autoplay) autoplay_ = makeAutoplay(*engine_, options, options.passes.value_or(0));
    engine_->requestLoad(options.scene);
}

// Autoplay goes before the recorder, and both before the engine takes the frame, so input made for
// a frame is there when that frame is recorded and run.
void Session::step() {
    if (autoplay_) autoplay_->beforeStep();
    if (recorder_) recorder_->beforeStep();
    engine_->step(player::FrameClock::kStep);
}

std::string Session::recording() const { return recorder_ ? recorder_->script() : std::string(); }

// The flag is only ever raised, and the destructor may still raise it, so the caller's bool must
// outlive the session and be read after it.
void Session::unwritten(const std::string& why) {
    std::cerr << "jamfactory: " << why << '\n';
    if (incomplete_) *incomplete_ = true;
}

Session::~Session() {
    if (autoplay_) autoplay_->reportChildStats();
    // Emitted while the engine still exists, since the frame counts are read from it.
    if (trace_)
        engine_->events().emit("end", {{"reason", "closed"}, {"frames", engine_->frame()}, {"pausedFrames", engine_->pausedFrames()}});
    if (recorder_)
        if (auto why = recorder_->finish()) unwritten("--record: " + *why);
    // The helpers were built on the engine, so they go before it. The engine goes before the trace
    // is checked, so a failure while writing its shutdown events is reported too.
    recorder_.reset();
    autoplay_.reset();
    standIns_.reset();
    engine_.reset();
    if (trace_ && trace_->failure()) unwritten(traceFailureMessage(*trace_));
}

}  // namespace app
