// Reads the files a run is given (scene files, the scene list, the catalogue,
// settings, QA scripts): only a regular file is opened, so a pipe cannot hang
// the game and a device cannot feed it for ever, and only up to a size no
// real file comes near.
//
//   std::string text = engine::readTextFile(path, engine::kMaxDataFileBytes);  // throws FileError
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

// "FILE: is a folder, not a file", "FILE: cannot be read: No such file or directory", ...
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxDataFileBytes = std::size_t(16) << 20;

std::string readTextFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace engine
