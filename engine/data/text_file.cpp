/*
 * Reads a regular file whole into a string, or throws a FileError whose message starts with the
 * path. Type and size are checked on the open descriptor before the first read, and the size again
 * with each chunk.
 */
#include "engine/data/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why) {
    throw FileError(file.string() + ": " + why);
}

std::string errnoText() { return std::strerror(errno); }

}  // namespace

std::string readTextFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // Non-blocking: a pipe swapped in after the check still cannot stall the open.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail(file, "cannot be read: " + errnoText());
    // fail throws, so the destructor is what closes the descriptor on each way out, errors
    // included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(file, "cannot be read: " + errnoText());
    if (S_ISDIR(st.st_mode)) fail(file, "is a folder, not a file");
    if (!S_ISREG(st.st_mode)) fail(file, "is not a regular file");
    // Refused before anything is read. The limit itself is allowed: at 16 MiB, a file of exactly
    // 16777216 bytes passes.
    if (static_cast<std::size_t>(st.st_size) > maxBytes)
        fail(file, "is larger than " + std::to_string(maxBytes >> 20) + " MiB");
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(file, "cannot be read: " + errnoText());
        if (n == 0) return text;
        // A file that grows while it is read is held to the same limit.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes)
            fail(file, "is larger than " + std::to_string(maxBytes >> 20) + " MiB");
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace engine
