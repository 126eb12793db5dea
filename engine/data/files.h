// Every file the game reads goes through here (scene files, the scene list,
// the catalogue, settings, QA scripts, art and sounds, the store and the
// analytics queue): only a regular file is opened, so a pipe in its place
// cannot hang the game and a device cannot feed it for ever, and a whole
// read stops at a size no real file comes near. A file the user asked for
// (a screenshot) is written whole or not left behind.
//
//   std::string text = engine::readFile(path);                 // throws FileError
//   engine::OpenFile queue(path, O_WRONLY | O_APPEND | O_CREAT);
//   if (!queue) return queue.problem();                        // "is not a regular file"
//   if (auto why = engine::writeFile("shot.png", bytes)) ...   // "No space left on device"
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// "FILE: is a folder, not a file", "FILE: cannot be read: No such file or directory", ...
struct FileError : std::runtime_error {
    FileError(const std::filesystem::path& file, std::string why)
        : std::runtime_error(file.string() + ": " + why), reason(std::move(why)) {}
    std::string reason;  // the message without the file's name
};

inline constexpr std::size_t kMaxDataFileBytes = std::size_t(16) << 20;

// A regular file opened with open(2) `flags` (O_CREAT makes it 0644). The
// open does not wait on a pipe, and anything but a regular file is closed
// again at once.
class OpenFile {
public:
    OpenFile(const std::filesystem::path& file, int flags);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The system's errno when the open failed (ENOENT: there is no such file); 0 otherwise.
    int error() const { return error_; }
    // Why it is not open: the system's reason, "is a folder, not a file" or "is not a regular file".
    const std::string& problem() const { return problem_; }
    off_t size() const { return size_; }

private:
    int fd_ = -1;
    int error_ = 0;
    off_t size_ = 0;
    std::string problem_;
};

// The whole of a regular file of at most maxBytes; throws FileError naming it.
std::string readFile(const std::filesystem::path& file, std::size_t maxBytes = kMaxDataFileBytes);

// Writes `data` as the whole of `file`, durably when it is a regular file;
// the reason when it did not get there whole, and then a regular file it
// left part-written is removed.
std::optional<std::string> writeFile(const std::filesystem::path& file, std::string_view data);

}  // namespace engine
