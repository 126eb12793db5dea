// One run of the game on an engine: the engine on the built assets, the
// game's component types, and the offline ad and analytics stand-ins, as the
// options ask. Shared by the window, the screenshot and the benchmark.
//
//   player::Session session(options, platform, storeFile);
//   session.engine().step();
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "tools/qa/options.h"

namespace game::platform {
class StandIns;
}

namespace player {

// --assets, else the folder the build wrote them to, else assets/ beside the binary.
std::filesystem::path assetsDir(const tools::Options& options);

class Session {
public:
    Session(const tools::Options& options, engine::Platform& platform, std::filesystem::path storeFile);
    ~Session();
    engine::Engine& engine() { return *engine_; }

private:
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<game::platform::StandIns> standIns_;
};

}  // namespace player
