#include "engine/services/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/events.h"

namespace engine {

namespace {

void reportError(Events* events, const std::string& message) {
    if (events) events->emit("log", {{"level", "error"}, {"message", message}});
    std::cerr << "[store] error: " << message << '\n';
}

std::string errnoText() { return std::strerror(errno); }

// Writes all of `data` to `fd`, retrying short writes.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool readFile(const std::filesystem::path& file, std::string& out) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool fitsInt32(const nlohmann::json& v) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    std::int64_t i = v.get<std::int64_t>();
    return i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

}  // namespace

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
    if (write() && onWritten_) onWritten_();
    if (events_) events_->emit("store", {{"key", key}, {"value", value}});
}

void Store::load() {
    std::error_code ec;
    // A temporary left by a write that never finished holds nothing confirmed.
    std::filesystem::remove(withSuffix(file_, ".tmp"), ec);
    if (!std::filesystem::exists(file_, ec) && !ec) return;

    std::string problem;
    std::map<std::string, std::int32_t> values;
    std::string text;
    bool readable = readFile(file_, text);
    if (!readable) {
        problem = std::filesystem::is_directory(file_, ec) ? "is a folder, not a file" : "cannot be read: " + errnoText();
    } else if (text.empty()) {
        problem = "is empty";
    } else {
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded()) {
            problem = "is not valid JSON";
        } else if (!doc.is_object()) {
            problem = "is not a JSON object of named integers";
        } else {
            for (auto& [key, v] : doc.items()) {
                if (!fitsInt32(v)) {
                    problem = "holds \"" + key + "\", which is not a 32-bit integer";
                    break;
                }
                values[key] = static_cast<std::int32_t>(v.get<std::int64_t>());
            }
        }
    }
    if (problem.empty()) {
        values_ = std::move(values);
        return;
    }
    std::filesystem::path aside = withSuffix(file_, ".corrupt");
    std::filesystem::rename(file_, aside, ec);
    reportError(events_, file_.string() + " " + problem + "; starting with an empty store" +
                             (ec ? " (could not set the file aside: " + ec.message() + ")"
                                 : " (the old file is kept as " + aside.filename().string() + ")"));
}

bool Store::write() const {
    if (file_.empty()) return true;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (auto& [k, v] : values_) doc[k] = v;
    std::string data = doc.dump(2) + "\n";

    std::error_code ec;
    std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // The temporary sits in the same folder so the rename never crosses file systems.
    std::filesystem::path tmp = withSuffix(file_, ".tmp");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reportError(events_, "cannot write " + tmp.string() + ": " + errnoText());
        return false;
    }
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    std::string why = ok ? std::string() : errnoText();
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), file_.c_str()) != 0) {
        ok = false;
        why = errnoText();
    }
    if (!ok) {
        reportError(events_, "cannot write " + file_.string() + ": " + (why.empty() ? errnoText() : why));
        std::filesystem::remove(tmp, ec);
        return false;
    }
    syncFolder(folder);
    return true;
}

}  // namespace engine
