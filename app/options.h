// Command-line options of the jamfactory binary (docs/qa-runner.md).
//
//   jamfactory [--autoplay [child]]          play in a window from scene 0
//   jamfactory --headless [--scene N] [--seconds T] [--until-scene N]
//              [--script FILE] [--trace FILE|-] [--dump] [--store FILE]
//              [--seed N] [--autoplay [child] [--scatter S]] [--passes N]
//              [--ads ready|none|pelican|vista|harbor,...] [--set KEY=VALUE]...
//              [--mix FILE.wav] [--stems FILE.wav]
//   jamfactory --screenshot FILE [--scene N] [--seconds T] [--script FILE]
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/services/settings.h"

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::string> screenshot;   // PNG path: render offscreen at the end
    int screenshotWidth = 1280, screenshotHeight = 720;  // --size WxH, the screenshot's pixels
    int scene = 0;
    std::optional<double> seconds;
    std::optional<int> untilScene;
    std::optional<std::string> script;
    std::optional<std::string> trace;        // "-" = stdout
    bool dump = false;
    std::optional<std::string> store;        // store file; default: the platform's
    std::uint32_t seed = 20261222u;
    bool autoplay = false;
    bool childPlayer = false;                // --autoplay child: the autoplay player plays as a young child
    std::optional<double> scatter;           // --scatter S: the child's scatter, world units
    std::optional<int> passes;               // autoplay: closing scenes to reach (default 1 headless, 0 = no end in a window)
    std::vector<std::string> adsReady;       // ad networks that report ready (default: all)
    std::string assetsDir;                   // --assets DIR; default: the built assets
    std::optional<std::string> record;       // window: write the pointer input as a QA script
    std::map<std::string, std::string> settings;  // --set KEY=VALUE: settings.json's values for this run, by key
    std::optional<std::string> mix;          // headless: write the run's mixed sound (WAV)
    std::optional<std::string> stems;        // headless: write each sound category's share (WAV, one channel each)
    bool help = false;
    std::set<std::string> given;             // the options the command line named ("--seed", ...)
};

// Parses argv; on a bad option throws std::invalid_argument with a one-line reason.
Options parseOptions(int argc, char** argv);
// Sets one valued option as the command line would ("--seed", "5"); throws
// std::invalid_argument as parseOptions does. A script's settings use it.
void setOption(Options& options, const std::string& name, const std::string& value);
std::string usage();

// The settings of --set as the engine takes them.
std::vector<engine::Settings::Override> settingOverrides(const Options& options);

}  // namespace app
