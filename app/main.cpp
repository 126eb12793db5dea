// The jamfactory binary: the game in a window, a QA run on the headless
// backend (--headless), or one offscreen frame (--screenshot).
#include <iostream>
#include <stdexcept>

#include "backends/sdl/player.h"
#include "tools/qa/options.h"
#include "tools/qa/runner.h"

int main(int argc, char** argv) {
    tools::Options options;
    try {
        options = tools::parseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "jamfactory: " << e.what() << "\n\n" << tools::usage();
        return tools::kExitUsage;
    }
    if (options.help) {
        std::cout << tools::usage();
        return tools::kExitDone;
    }
    if (options.assetsDir.empty()) options.assetsDir = JF_DEFAULT_ASSETS;
    if (options.headless) return tools::runQa(options);
    if (options.screenshot) return renderScreenshot(options);
    return runPlayer(options);
}
