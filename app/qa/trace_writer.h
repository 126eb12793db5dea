// The trace file of a run (docs/trace-format.md): one JSON line per event,
// each written through at once, so a run that dies leaves every line before
// it. A write that fails (a full disk) is taken back to the last whole line
// and ends the writing; the run then says so and exits 4.
//
//   auto trace = app::TraceWriter::open("run.jsonl");   // "-": standard output
//   trace->write(event.toJsonLine());
//   if (trace->failure()) ...                            // "No space left on device"
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace app {

class TraceWriter {
public:
    // nullptr (and the reason in `error`) when the file cannot be created.
    static std::unique_ptr<TraceWriter> open(const std::string& target, std::string& error);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void write(const std::string& line);
    // Why the trace is not whole, once a write has failed.
    const std::optional<std::string>& failure() const { return failure_; }
    std::size_t lines() const { return lines_; }
    const std::string& name() const { return name_; }

private:
    TraceWriter(int fd, bool owned, std::string name) : fd_(fd), owned_(owned), name_(std::move(name)) {}

    int fd_;
    bool owned_;
    std::string name_;
    long long whole_ = 0;  // bytes of whole lines written
    std::size_t lines_ = 0;
    std::optional<std::string> failure_;
};

// What a run says about a trace that could not be written in full.
std::string traceFailureMessage(const TraceWriter& trace);

}  // namespace app
