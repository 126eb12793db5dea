// Persistent integer store: a small JSON file of named integers.
//
// Every set() merges by key into the file as it is on disk now: under a lock
// on the folder it reads the file again, puts in the keys this instance has
// set since its last write, and replaces the file atomically (temporary file,
// flush, fsync, rename, fsync of the folder). Loading takes the same lock, so
// an instance that starts never disturbs another's write. So two windows (or
// tabs) that share the store never lose each other's keys, and a crash
// mid-write leaves either the old file or the new one. A store reached
// through a symbolic link is written through it: the link stays.
//
// The store never throws data away it could not read:
//   - a file that was read in full and is not a JSON object is set aside
//     under a name no earlier one holds (FILE.corrupt, FILE.corrupt.2, ...),
//     and the store starts empty; when it cannot be set aside it is left as
//     it is and the store runs from memory for that run;
//   - a value that is not a 32-bit integer loses only itself;
//   - a file that cannot be read (no permission, a folder in its place, too
//     large) is left as it is, and the store runs from memory for that run.
// Each of these, and every write that does not reach the disk, is an "error"
// event naming the file (never its content); the value set stays in memory
// for the rest of the run either way.
//
//   Store store("/home/me/.local/share/jamfactory/store.json", events);
//   if (!store.has("IsRated")) store.set("IsRated", 0);
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine {

class Events;

class Store {
public:
    // An empty path keeps values in memory only.
    Store(std::filesystem::path file, Events* events);

    bool has(const std::string& key) const;
    std::int32_t get(const std::string& key, std::int32_t fallback = 0) const;
    void set(const std::string& key, std::int32_t value);  // "store" event; "error" if not written
    const std::map<std::string, std::int32_t>& values() const { return values_; }

    // For a backend whose file system must be brought up to date before a
    // write (the browser's copy of IndexedDB): set() then only asks for a
    // write, and the backend calls flush() once the file is current.
    void deferWrites(std::function<void()> requestFlush) { requestFlush_ = std::move(requestFlush); }
    // Merges the keys set since the last write into the file; false (with an
    // "error" event) when they did not reach the disk and are kept for the next.
    bool flush();
    bool pending() const { return !pending_.empty(); }

    // Values a run starts from without writing them (a replayed game's store).
    void assume(const std::string& key, std::int32_t value) { values_[key] = value; }

private:
    struct Reading;
    Reading read(const std::filesystem::path& file) const;
    void load();
    // A set-aside file as messages name it: beside the store, by its name only.
    std::string shown(const std::filesystem::path& aside) const;
    void report(const std::string& message) const;

    std::filesystem::path file_;
    Events* events_;
    std::map<std::string, std::int32_t> values_;
    std::set<std::string> pending_;              // set here, not yet in the file
    std::optional<std::string> memoryOnly_;      // why the file is not touched this run
    std::function<void()> requestFlush_;
};

}  // namespace engine
