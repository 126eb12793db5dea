// Command-line options of the jamfactory binary (docs/qa-runner.md).
//
//   jamfactory [--autoplay]                  play in a window from scene 0
//   jamfactory --headless [--scene N] [--seconds T] [--until-scene N]
//              [--script FILE] [--trace FILE|-] [--dump] [--store FILE]
//              [--seed N] [--autoplay] [--ads ready|none|pelican|vista|harbor,...]
//   jamfactory --screenshot FILE [--scene N] [--seconds T] [--script FILE]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::string> screenshot;   // PNG path: render offscreen at the end
    int scene = 0;
    std::optional<double> seconds;
    std::optional<int> untilScene;
    std::optional<std::string> script;
    std::optional<std::string> trace;        // "-" = stdout
    bool dump = false;
    std::optional<std::string> store;        // store file; default: the platform's
    std::uint32_t seed = 20261222u;
    bool autoplay = false;
    std::vector<std::string> adsReady;       // ad networks that report ready (default: all)
    std::string assetsDir;                   // --assets DIR; default: the built assets
    bool help = false;
};

// Parses argv; on a bad option throws std::invalid_argument with a one-line reason.
Options parseOptions(int argc, char** argv);
std::string usage();

}  // namespace app
