// One run of the game on an engine: the engine on the built assets, the
// game's component types, and the offline ad and analytics stand-ins, as the
// options ask, with the autoplay player at the controls under --autoplay.
// Shared by the window, the screenshot and the benchmark.
//
//   player::Session session(options, platform, storeFile);
//   session.step();
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "tools/qa/options.h"

namespace game::platform {
class StandIns;
}

namespace tools {
class Autoplay;
}

namespace player {

// --assets, else the folder the build wrote them to, else assets/ beside the binary.
std::filesystem::path assetsDir(const tools::Options& options);

class Session {
public:
    Session(const tools::Options& options, engine::Platform& platform, std::filesystem::path storeFile);
    ~Session();
    engine::Engine& engine() { return *engine_; }
    // One fixed frame: the autoplay player's input first (when it plays), then the engine.
    void step();

private:
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<game::platform::StandIns> standIns_;
    std::unique_ptr<tools::Autoplay> autoplay_;
};

}  // namespace player
