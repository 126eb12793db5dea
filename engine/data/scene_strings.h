// The string values a scene file holds, and those of the blocks it takes in
// (scenes/blocks/NAME.json): what the read-ahead picks the scene's pictures
// and clips out of. Scanning a file parses it, a few milliseconds on a slow
// tablet, so the engine keeps what it scanned (engine.sceneStrings()): each
// file is parsed once for the pictures and the clips alike, and a host that
// draws on the page's thread asks for the next scene's next ahead, in a
// frame that loads nothing, so that no scene change parses a file for it.
//
//   auto strings = engine.sceneStrings();                    // shared, any thread
//   for (const std::string& s : *strings->of(file)) if (isImage(s)) ...
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Every string value of the file and its blocks, each once, in the order met.
// A file that cannot be read or does not parse holds none (loading it reports the fault).
std::vector<std::string> stringsInScene(const std::filesystem::path& file);

class SceneStrings {
public:
    using Strings = std::shared_ptr<const std::vector<std::string>>;

    // The strings of `file`, scanned at the first ask. Safe from any thread.
    Strings of(const std::filesystem::path& file);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Strings> byFile_;
};

}  // namespace engine
