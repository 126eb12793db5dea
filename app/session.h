// One run of the game on an engine: the engine on the built assets, the
// game's component types, and the offline ad and analytics stand-ins, as the
// options ask, with the autoplay player at the controls under --autoplay (a
// demonstration: it opens no web page, the trace records the address).
// Under --trace every event is written as the QA runner writes it (the last
// line, as the session ends: "end" with reason "closed"); under --record the
// pointer input is written as a QA script. Shared by the window, the
// screenshot and the benchmark.
//
//   app::Session session(options, platform, storeFile);
//   session.step();
#pragma once

#include <filesystem>
#include <memory>

#include "app/options.h"
#include "backends/sdl/player.h"
#include "engine/core/engine.h"

namespace game::platform {
class StandIns;
}

namespace app {

class Autoplay;
class Recorder;
class TraceWriter;

// --assets, else assets/ beside the binary (the build tree), else the install
// prefix's share/jamfactory/assets; the first of those two when neither exists.
std::filesystem::path assetsDir(const Options& options);

class Session : public player::Game {
public:
    // Nobody at the screen (a screenshot): full-screen adverts close by
    // themselves, as in a QA run.
    enum class Watcher { Player, Nobody };
    // `incomplete`, when given, is set once a file the options ask for
    // (--trace, --record) cannot be made or is not written whole; the session
    // says why on standard error.
    Session(const Options& options, engine::Platform& platform, std::filesystem::path storeFile,
            Watcher watcher = Watcher::Player, bool* incomplete = nullptr);
    ~Session() override;
    engine::Engine& engine() override { return *engine_; }
    // One fixed frame: the autoplay player's input first (when it plays), then the engine.
    void step() override;
    // Under --record: the script recorded so far (empty otherwise).
    std::string recording() const;

private:
    void unwritten(const std::string& why);

    bool* incomplete_;
    std::unique_ptr<engine::Platform> demoPlatform_;  // under --autoplay: opens no web page
    std::unique_ptr<TraceWriter> trace_;  // outlives the engine: its shutdown is traced too
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<game::platform::StandIns> standIns_;
    std::unique_ptr<Autoplay> autoplay_;
    std::unique_ptr<Recorder> recorder_;
};

}  // namespace app
