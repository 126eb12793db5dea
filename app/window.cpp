#include "app/window.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>

#include "app/qa/runner.h"
#include "app/qa/script.h"
#include "app/session.h"
#include "backends/headless/platform.h"
#include "backends/sdl/platform.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/screenshot.h"
#include "game/shell/grown_up_check.h"

namespace app {

player::Identity identity() {
    // The preferences folder keeps this name: a player's saved game is found there.
    return {.title = "Jam Factory", .organisation = "jamfactory", .application = "jamfactory"};
}

player::StartGame windowGame(const Options& options, bool* incomplete) {
    return [options, incomplete](player::SdlPlatform& platform) -> std::unique_ptr<player::Game> {
        std::filesystem::path store =
            options.store ? std::filesystem::path(*options.store) : player::defaultStoreFile(platform);
        return std::make_unique<Session>(options, platform, store, Session::Watcher::Player, incomplete);
    };
}

void keepWhatComesOver(player::Renderer& renderer) { renderer.keepAlways(game::grownUpCheckImages()); }

int runWindow(const Options& given) {
    Options options = given;
    // A player's game draws afresh at every launch, so the grown-up check's first question is
    // never the one of the last launch; a recording writes the seed, so its replay draws the same.
    if (!options.given.contains("--seed")) options.seed = std::random_device{}();
    bool incomplete = false;
    {
        player::Player p(identity(), windowGame(options, &incomplete));
        if (!p.ready()) return 1;
        keepWhatComesOver(p.renderer());
        while (p.frame()) {
        }
    }
    // The session has ended with the window: whether its files are whole is known now.
    return incomplete ? kExitCannotRun : kExitDone;
}

int renderScreenshot(const Options& given) {
    Options options = given;
    if (!options.screenshot) {
        std::cerr << "jamfactory: --screenshot needs a file name\n";
        return 2;
    }
    Script script;
    if (options.script) {
        try {
            script = loadScript(*options.script);
            script.applyTo(options);
        } catch (const ScriptError& e) {
            std::cerr << "jamfactory: " << e.what() << '\n';
            return 2;
        }
    }
    player::Offscreen target(options.screenshotWidth, options.screenshotHeight);
    if (!target.ok()) {
        std::cerr << "jamfactory: cannot make an offscreen renderer (" << target.error() << ")\n";
        return 1;
    }
    // No browser and no preferences folder: a screenshot leaves nothing behind.
    headless::HeadlessPlatform platform;
    bool incomplete = false;
    {
        Session session(options, platform, options.store ? std::filesystem::path(*options.store) : std::filesystem::path(),
                        Session::Watcher::Nobody, &incomplete);
        engine::Engine& engine = session.engine();
        platform.setApplicationId(engine.settings().applicationId());
        engine.camera().setScreenSize(options.screenshotWidth, options.screenshotHeight);

        if (!options.store)
            for (auto& [key, value] : script.store) engine.store().assume(key, value);
        ScriptPlayer player(engine, std::move(script.steps));
        // Seconds of the game's clock, as in a QA run: frames under an advert come on top.
        auto frames = std::uint64_t(std::max(1L, std::lround(options.seconds.value_or(0) * 60)));
        while (engine.gameFrames() < frames) {
            player.beforeFrame();
            session.step();
        }
        if (!engine.hasScene()) {
            std::cerr << "jamfactory: scene " << options.scene << " could not be loaded\n";
            return 1;
        }
        player::Renderer renderer(target.surface(), engine.config().assetsDir / "art",
                                  [&engine](const std::string& m) { engine.log(engine::LogLevel::Warning, m); });
        renderer.drawFrame(engine);
        std::string error;
        if (!target.writePng(*options.screenshot, error)) {
            std::cerr << "jamfactory: " << error << '\n';
            incomplete = true;
        }
    }
    return incomplete ? kExitCannotRun : kExitDone;
}

}  // namespace app
