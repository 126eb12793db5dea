/*
 * Writes lines straight to a file descriptor, with no buffer in the process, and counts the bytes
 * and lines that went out whole. The first failure is kept and turns every later write into a
 * no-op, so the counts describe what the trace holds.
 */
#include "app/qa/trace_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

std::unique_ptr<TraceWriter> TraceWriter::open(const std::string& target, std::string& error) {
    if (target == "-") return std::unique_ptr<TraceWriter>(new TraceWriter(STDOUT_FILENO, false, "standard output"));
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<TraceWriter>(new TraceWriter(fd, true, target));
}

TraceWriter::~TraceWriter() {
    // Standard output is not owned and stays open for the rest of the process.
    if (owned_) ::close(fd_);
}

void TraceWriter::write(const std::string& line) {
    if (failure_) return;
    std::string data = line + "\n";
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure_ = n == 0 ? std::strerror(ENOSPC) : std::strerror(errno);
            // A line cut short would be the last thing a reader sees: take it back.
            if (done > 0 && owned_) {
                // Only an owned file, emptied on opening, can be cut back to whole_.
                if (::ftruncate(fd_, whole_) != 0) *failure_ += " (the last line is cut short)";
            }
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    whole_ += static_cast<long long>(data.size());
    ++lines_;
}

std::string traceFailureMessage(const TraceWriter& trace) {
    return "the trace " + (trace.name() == "standard output" ? trace.name() : "file \"" + trace.name() + "\"") +
           " could not be written in full (" + trace.failure().value_or("") + "); it holds the first " +
           std::to_string(trace.lines()) + " lines and no end";
}

}  // namespace app
