/*
 * Adds lines to a file through plain POSIX calls, reporting trouble as text and success as an
 * empty optional. The first append trims whatever follows the last newline, and checked_ is set
 * only when that went well, so a failed trim is tried again by the next append. Later appends go
 * straight to writing.
 */
#include "game/platform/line_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/data/files.h"

namespace game::platform {

namespace {

std::string errnoText() { return std::strerror(errno); }

}  // namespace

std::optional<std::string> LineQueue::dropTornLine() {
    // A file that does not exist has no tail to trim; append creates it afterwards.
    engine::OpenFile file(file_, O_RDWR);
    if (!file) return file.error() == ENOENT ? std::nullopt : std::optional(file.problem());
    off_t size = ::lseek(file.fd(), 0, SEEK_END);
    if (size <= 0) return std::nullopt;
    // From the end back to the last newline: everything after it is a torn line.
    char buffer[4096];
    off_t end = size;
    while (end > 0) {
        // Blocks are read backwards: for 5000 bytes the first covers 904 to 5000, the next 0 to
        // 904.
        off_t start = end > off_t(sizeof buffer) ? end - off_t(sizeof buffer) : 0;
        ssize_t n = ::pread(file.fd(), buffer, static_cast<std::size_t>(end - start), start);
        if (n != end - start) return errnoText();
        for (ssize_t i = n - 1; i >= 0; --i) {
            if (buffer[i] != '\n') continue;
            // For "a\nbc" the newline is at 1, so whole is 2 and the last two bytes go.
            off_t whole = start + i + 1;
            if (whole != size && ::ftruncate(file.fd(), whole) != 0) return errnoText();
            return std::nullopt;
        }
        end = start;
    }
    if (::ftruncate(file.fd(), 0) != 0) return errnoText();
    return std::nullopt;
}

std::optional<std::string> LineQueue::append(const std::string& line) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (!checked_) {
        if (auto why = dropTornLine()) return why;
        checked_ = true;
    }
    engine::OpenFile file(file_, O_WRONLY | O_APPEND | O_CREAT);
    if (!file) return file.problem();
    off_t before = ::lseek(file.fd(), 0, SEEK_END);
    std::string data = line + "\n";
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(file.fd(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is taken before ftruncate can change errno; a write of 0 need not set it,
            // so a full disk is named.
            std::string why = n == 0 ? std::strerror(ENOSPC) : errnoText();
            // Take back the part that got in, so the next line starts clean.
            if (done > 0 && ::ftruncate(file.fd(), before) != 0) why += " (and a torn line is left)";
            return why;
        }
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

}  // namespace game::platform
