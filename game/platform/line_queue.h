// An append-only file of whole lines (the analytics queue). A line is
// written whole or not at all: a write cut short (a full disk) is taken back,
// and a torn last line that an earlier run left (killed mid-write) is dropped
// the first time the queue is opened. The folder is created when needed.
// Only a regular file is written: a pipe in its place is refused, not waited on.
//
//   game::platform::LineQueue queue(dir / "analytics.jsonl");
//   if (auto why = queue.append(R"({"status":"start"})")) ...  // not written, and why
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace game::platform {

class LineQueue {
public:
    explicit LineQueue(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }
    // Appends `line` and a newline; the reason when nothing was written.
    std::optional<std::string> append(const std::string& line);

private:
    std::optional<std::string> dropTornLine();

    std::filesystem::path file_;
    bool checked_ = false;
};

}  // namespace game::platform
