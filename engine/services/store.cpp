#include "engine/services/store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/events.h"
#include "engine/data/files.h"

namespace engine {

namespace {

// Far more than a store of named integers ever holds.
constexpr off_t kMaxFileBytes = 1 << 20;
// Set-aside names tried for a corrupt file: FILE.corrupt, FILE.corrupt.2, ...
constexpr int kMaxSetAside = 100;
// As the system follows at most.
constexpr int kMaxLinks = 40;

std::string errnoText() { return std::strerror(errno); }

// Writes all of `data` to `fd`, retrying short writes.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, std::string& out) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// Holds the folder open: an exclusive lock while the file is read, merged and
// replaced (other instances wait for it), and the fsync that makes the rename durable.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    void sync() const {
        if (fd_ >= 0) ::fsync(fd_);
    }

private:
    int fd_;
};

bool fitsInt32(const nlohmann::json& v) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    std::int64_t i = v.get<std::int64_t>();
    return i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

// The file a path names through any symbolic links: a write replaces the
// file a link points at and leaves the link as it is. A loop is left to the
// read, which reports it.
std::filesystem::path throughLinks(const std::filesystem::path& file) {
    std::filesystem::path at = file;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(at, ec)) return at;
        std::filesystem::path to = std::filesystem::read_symlink(at, ec);
        if (ec) return at;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return file;
}

// Moves a corrupt file to the first free name of FILE.corrupt,
// FILE.corrupt.2, ..., so that no file set aside before is overwritten.
struct SetAside {
    std::filesystem::path to;  // empty when it could not be moved
    std::string failure;
};

SetAside setAside(const std::filesystem::path& file) {
    for (int n = 1; n <= kMaxSetAside; ++n) {
        std::filesystem::path aside = withSuffix(file, n == 1 ? ".corrupt" : ".corrupt." + std::to_string(n));
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(file.c_str(), aside.c_str()) != 0) return {{}, errnoText()};
        return {aside, {}};
    }
    return {{}, "every name from " + withSuffix(file, ".corrupt").filename().string() + " to " +
                    withSuffix(file, ".corrupt." + std::to_string(kMaxSetAside)).filename().string() + " is taken"};
}

// Replaces `file` by `data` through a temporary beside it; the reason on failure.
std::optional<std::string> replaceFile(const std::filesystem::path& file, const std::string& data) {
    std::filesystem::path tmp = withSuffix(file, ".tmp");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errnoText();
    std::optional<std::string> why;
    if (!writeAll(fd, data) || ::fsync(fd) != 0) why = errnoText();
    if (::close(fd) != 0 && !why) why = errnoText();
    if (!why && ::rename(tmp.c_str(), file.c_str()) != 0) why = errnoText();
    if (why) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
    }
    return why;
}

}  // namespace

// What the file on disk holds right now.
struct Store::Reading {
    enum class Kind { Missing, Values, Corrupt, Unreadable } kind = Kind::Missing;
    std::map<std::string, std::int32_t> values;
    std::vector<std::string> badKeys;  // values that are not 32-bit integers
    std::string problem;               // for Corrupt and Unreadable
};

Store::Store(std::filesystem::path file, Events* events) : file_(std::move(file)), events_(events) {
    if (!file_.empty()) load();
}

bool Store::has(const std::string& key) const { return values_.contains(key); }

std::int32_t Store::get(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Store::set(const std::string& key, std::int32_t value) {
    values_[key] = value;
    if (events_) events_->emit("store", [&] { return EventFields{{"key", key}, {"value", value}}; });
    if (file_.empty()) return;
    pending_.insert(key);
    if (requestFlush_)
        requestFlush_();
    else
        flush();
}

void Store::report(const std::string& message) const {
    if (events_) events_->emit("error", [&] { return EventFields{{"message", message}}; });
    std::cerr << "[store] error: " << message << '\n';
}

std::string Store::shown(const std::filesystem::path& aside) const {
    return aside.parent_path() == file_.parent_path() ? aside.filename().string() : aside.string();
}

Store::Reading Store::read(const std::filesystem::path& file) const {
    Reading r;
    OpenFile in(file, O_RDONLY);
    if (!in && in.error() == ENOENT) return r;
    r.kind = Reading::Kind::Unreadable;
    if (!in) {
        r.problem = in.error() ? "cannot be read: " + in.problem() : in.problem();
        return r;
    }
    if (in.size() > kMaxFileBytes) {
        r.problem = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return r;
    }
    std::string text;
    if (!readAll(in.fd(), text)) {
        r.problem = "cannot be read: " + errnoText();
        return r;
    }

    r.kind = Reading::Kind::Corrupt;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (text.empty()) {
        r.problem = "is empty";
    } else if (doc.is_discarded()) {
        r.problem = "is not valid JSON";
    } else if (!doc.is_object()) {
        r.problem = "is not a JSON object of named integers";
    } else {
        r.kind = Reading::Kind::Values;
        for (auto& [key, v] : doc.items()) {
            if (fitsInt32(v))
                r.values[key] = static_cast<std::int32_t>(v.get<std::int64_t>());
            else
                r.badKeys.push_back(key);
        }
    }
    return r;
}

void Store::load() {
    const std::filesystem::path target = throughLinks(file_);
    // Under the lock: the temporary belongs to a write that may be in flight
    // in another instance, and a file set aside must be the one read here.
    FolderLock lock(target.parent_path());
    std::error_code ec;
    // A temporary left by a write that never finished holds nothing confirmed.
    std::filesystem::remove(withSuffix(target, ".tmp"), ec);
    Reading r = read(target);
    switch (r.kind) {
        case Reading::Kind::Missing:
            return;
        case Reading::Kind::Values:
            values_ = std::move(r.values);
            for (const std::string& key : r.badKeys)
                report(file_.string() + " holds \"" + key + "\", which is not a 32-bit integer; that value is dropped");
            return;
        case Reading::Kind::Corrupt: {
            SetAside aside = setAside(target);
            if (aside.failure.empty()) {
                report(file_.string() + " " + r.problem + "; starting with an empty store (the old file is kept as " +
                       shown(aside.to) + ")");
                return;
            }
            // Writing now would destroy the only copy of those bytes.
            memoryOnly_ = r.problem + " and could not be set aside (" + aside.failure + ")";
            report(file_.string() + " " + r.problem + "; it could not be set aside (" + aside.failure +
                   "), so it is left as it is, and the store starts empty and runs from memory for this run");
            return;
        }
        case Reading::Kind::Unreadable:
            memoryOnly_ = r.problem;
            report(file_.string() + " " + r.problem + "; it is left as it is and the store runs from memory for this run");
            return;
    }
}

bool Store::flush() {
    if (file_.empty() || pending_.empty()) return true;
    if (memoryOnly_) {
        report("not written to " + file_.string() + ", which " + *memoryOnly_ + "; the value is kept in memory for this run");
        return false;
    }
    std::error_code ec;
    const std::filesystem::path target = throughLinks(file_);
    std::filesystem::path folder = target.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    FolderLock lock(folder);

    Reading onDisk = read(target);
    if (onDisk.kind == Reading::Kind::Unreadable) {
        report("cannot write " + file_.string() + ": it " + onDisk.problem +
               ", so it cannot be merged with; the value is kept in memory for this run");
        return false;
    }
    if (onDisk.kind == Reading::Kind::Corrupt) {
        SetAside aside = setAside(target);
        if (!aside.failure.empty()) {
            report("cannot write " + file_.string() + ": it " + onDisk.problem + " and could not be set aside (" +
                   aside.failure + "), so it is left as it is; the value is kept in memory for this run");
            return false;
        }
        report(file_.string() + " " + onDisk.problem + "; it is replaced (the old file is kept as " + shown(aside.to) + ")");
    }
    // Keys another instance wrote meanwhile win, except the ones set here since.
    std::map<std::string, std::int32_t> merged = values_;
    for (auto& [key, value] : onDisk.values)
        if (!pending_.contains(key)) merged[key] = value;

    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (auto& [k, v] : merged) doc[k] = v;
    if (auto why = replaceFile(target, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) {
        report("cannot write " + file_.string() + ": " + *why + "; the value is kept in memory for this run");
        return false;
    }
    lock.sync();
    values_ = std::move(merged);
    pending_.clear();
    return true;
}

}  // namespace engine
