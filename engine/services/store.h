// Persistent integer store: a small JSON file of named integers.
//
// Every set() writes the whole file atomically (temporary file, flush,
// fsync, rename, fsync of the folder), so a crash mid-write leaves either the
// old file or the new one. A corrupt or unreadable file is reported once
// ("log" event, level error, naming the file), kept aside as FILE.corrupt,
// and read as empty; it never crashes the game.
//
//   Store store("/home/me/.local/share/jamfactory/store.json", events);
//   if (!store.has("IsRated")) store.set("IsRated", 0);
#pragma once

#include <cstdint>
#include <functional>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

class Events;

class Store {
public:
    // An empty path keeps values in memory only.
    Store(std::filesystem::path file, Events* events);

    bool has(const std::string& key) const;
    std::int32_t get(const std::string& key, std::int32_t fallback = 0) const;
    void set(const std::string& key, std::int32_t value);  // "store" event
    // Called by the backend after every successful write (the browser syncs its file system).
    void onWritten(std::function<void()> hook) { onWritten_ = std::move(hook); }

private:
    void load();
    bool write() const;

    std::filesystem::path file_;
    Events* events_;
    std::map<std::string, std::int32_t> values_;
    std::function<void()> onWritten_;
};

}  // namespace engine
