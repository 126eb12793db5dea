// The jamfactory binary: the game in a window, a QA run on the headless
// backend (--headless), or one offscreen frame (--screenshot).
#include <iostream>
#include <stdexcept>

#include "app/options.h"
#include "app/qa/runner.h"
#include "app/session.h"
#include "app/window.h"

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::parseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "jamfactory: " << e.what() << "\n\n" << app::usage();
        return app::kExitUsage;
    }
    if (options.help) {
        std::cout << app::usage();
        return app::kExitDone;
    }
    options.assetsDir = app::assetsDir(options).string();
    if (options.headless) return app::runQa(options);
    if (options.screenshot) return app::renderScreenshot(options);
    return app::runWindow(options);
}
