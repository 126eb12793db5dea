/*
 * Opens, reads and writes files through raw descriptors, so that the kind of file is checked with
 * fstat on what was opened rather than on its path. readFile builds on OpenFile and turns its
 * problem text into a FileError, while writeFile opens the file itself, also takes targets that
 * are not regular files, and reports failure by its return value. Both loops repeat a call that a
 * signal broke off (EINTR).
 */
#include "engine/data/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace {

std::string errnoText() { return std::strerror(errno); }

// The shift rounds down to whole mebibytes: 16777216 bytes give "16 MiB", and anything below
// 1048576 gives "0 MiB".
std::string mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

OpenFile::OpenFile(const std::filesystem::path& file, int flags) {
    // Non-blocking: opening a pipe would otherwise wait for its other end.
    int fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error_ = errno;
        // ENXIO: a pipe with no reader, opened to write.
        problem_ = error_ == EISDIR ? "is a folder, not a file" : error_ == ENXIO ? "is not a regular file" : errnoText();
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error_ = errno;
        problem_ = errnoText();
    } else if (S_ISDIR(st.st_mode)) {
        problem_ = "is a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        problem_ = "is not a regular file";
    }
    // The text doubles as the failure mark. fd_ stays -1 on this path, so the destructor does not
    // close the descriptor a second time.
    if (!problem_.empty()) {
        ::close(fd);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = st.st_size;
}

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string readFile(const std::filesystem::path& file, std::size_t maxBytes) {
    OpenFile in(file, O_RDONLY);
    if (!in) throw FileError(file, in.error() ? "cannot be read: " + in.problem() : in.problem());
    if (static_cast<std::size_t>(in.size()) > maxBytes) throw FileError(file, "is larger than " + mebibytes(maxBytes));
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(in.fd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(file, "cannot be read: " + errnoText());
        if (n == 0) return text;
        // A file that grows while it is read is held to the same limit.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes)
            throw FileError(file, "is larger than " + mebibytes(maxBytes));
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> writeFile(const std::filesystem::path& file, std::string_view data) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EISDIR ? "is a folder, not a file" : errnoText();
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::optional<std::string> why;
    // One write may take just part of the data, so `done` marks where the next one goes on; empty
    // data skips the loop and leaves an empty file.
    for (std::size_t done = 0; done < data.size() && !why;) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            why = n == 0 ? std::strerror(ENOSPC) : errnoText();
        else
            done += static_cast<std::size_t>(n);
    }
    // A full disk may show only when the blocks are really written.
    if (!why && regular && ::fsync(fd) != 0) why = errnoText();
    if (::close(fd) != 0 && !why) why = errnoText();
    // A device or pipe given as the target stays in place.
    if (why && regular) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    return why;
}

}  // namespace engine
