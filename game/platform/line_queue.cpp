#include "game/platform/line_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace game::platform {

namespace {

std::string errnoText() { return std::strerror(errno); }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> LineQueue::dropTornLine() {
    Fd fd(::open(file_.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT ? std::nullopt : std::optional(errnoText());
    off_t size = ::lseek(fd.get(), 0, SEEK_END);
    if (size <= 0) return std::nullopt;
    // From the end back to the last newline: everything after it is a torn line.
    char buffer[4096];
    off_t end = size;
    while (end > 0) {
        off_t start = end > off_t(sizeof buffer) ? end - off_t(sizeof buffer) : 0;
        ssize_t n = ::pread(fd.get(), buffer, static_cast<std::size_t>(end - start), start);
        if (n != end - start) return errnoText();
        for (ssize_t i = n - 1; i >= 0; --i) {
            if (buffer[i] != '\n') continue;
            off_t whole = start + i + 1;
            if (whole != size && ::ftruncate(fd.get(), whole) != 0) return errnoText();
            return std::nullopt;
        }
        end = start;
    }
    if (::ftruncate(fd.get(), 0) != 0) return errnoText();
    return std::nullopt;
}

std::optional<std::string> LineQueue::append(const std::string& line) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (!checked_) {
        if (auto why = dropTornLine()) return why;
        checked_ = true;
    }
    Fd fd(::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) return errnoText();
    off_t before = ::lseek(fd.get(), 0, SEEK_END);
    std::string data = line + "\n";
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = n == 0 ? std::strerror(ENOSPC) : errnoText();
            // Take back the part that got in, so the next line starts clean.
            if (done > 0 && ::ftruncate(fd.get(), before) != 0) why += " (and a torn line is left)";
            return why;
        }
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

}  // namespace game::platform
