// The QA runner: the game on the headless backend, driven by a script or the
// autoplay player, with a trace of every engine event (docs/qa-runner.md,
// docs/trace-format.md).
//
//   return app::runQa(app::parseOptions(argc, argv));
#pragma once

#include <iosfwd>

#include "app/options.h"

namespace engine {
class Scene;
}

namespace app {

// Exit codes of a QA run.
enum ExitCode {
    kExitDone = 0,         // ran as asked, no "error" event
    kExitErrors = 1,       // ran as asked, "error" events recorded
    kExitUsage = 2,        // bad option, --ads entry or script line
    kExitNotReached = 3,   // --until-scene or the --passes asked for not reached in time, or autoplay stuck
    kExitCannotRun = 4,    // no assets, or a file asked for (trace, script recorded, screenshot) not written whole
};

int runQa(const Options& options);

// One JSON line per object of the scene, in creation order.
void dumpScene(engine::Scene& scene, std::ostream& out);

}  // namespace app
