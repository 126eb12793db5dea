#include "app/session.h"

#include "app/autoplay/autoplay.h"
#include "backends/sdl/frame_clock.h"
#include "backends/sdl/platform.h"
#include "game/platform/stand_ins.h"
#include "game/register.h"
#include "game/settings.h"

namespace app {

std::filesystem::path assetsDir(const Options& options) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    const std::filesystem::path binary = player::executableDir();
    const std::filesystem::path beside = binary / "assets";
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside;
#ifdef JF_INSTALLED_ASSETS
    std::filesystem::path installed = (binary / JF_INSTALLED_ASSETS).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
#endif
    return beside;
}

Session::Session(const Options& options, engine::Platform& platform, std::filesystem::path storeFile) {
    engine::EngineConfig config{assetsDir(options), std::move(storeFile), options.seed, game::settingKeys()};
    engine_ = std::make_unique<engine::Engine>(std::move(config), platform);
    game::registerGameComponents(engine_->components());
    standIns_ = std::make_unique<game::platform::StandIns>(*engine_, game::platform::standInConfig(options.adsReady));
    engine_->requestLoad(options.scene);
    if (options.autoplay) autoplay_ = std::make_unique<Autoplay>(*engine_);
}

void Session::step() {
    if (autoplay_) autoplay_->beforeStep();
    engine_->step(player::FrameClock::kStep);
}

Session::~Session() {
    autoplay_.reset();
    standIns_.reset();
    engine_.reset();
}

}  // namespace app
