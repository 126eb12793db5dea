// Settings supplied with the build (assets/config/settings.json), read and
// validated at start-up against the keys they must hold: the engine's own
// (the package name the platform reports) and those the game declares
// (EngineConfig::settingKeys). A missing or malformed file, an unknown or
// missing key or a value of the wrong kind is an error naming the file and
// the key, never the value.
//
//   Settings s = Settings::load(file, gameKeys, {{"grownUpCheck", "false"}});
//   if (auto host = s.find("storeHost")) ...
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

struct SettingKey {
    enum class Kind { Text, Flag };
    std::string name;
    Kind kind = Kind::Text;
    bool (*valid)(const std::string&) = nullptr;  // a text key's rule; none: any text
    std::string expected{};                      // how a valid text reads, for the message
};

class Settings {
public:
    using Value = std::variant<std::string, bool>;

    // The engine's own key, the package name the platform reports.
    static constexpr const char* kApplicationId = "applicationId";

    // A value given for one run instead of the file's (--set KEY=VALUE).
    struct Override {
        std::string key, value;
    };

    // Every key is required: the engine's and `keys`. Throws
    // std::runtime_error naming the file and what is wrong. `overrides`
    // then replace the values of their keys (as parseOverride reads them).
    static Settings load(const std::filesystem::path& file, std::span<const SettingKey> keys = {},
                         std::span<const Override> overrides = {});

    // The value an override gives its key, read as a command line writes it
    // (text as it is, a flag as true or false). Throws std::invalid_argument
    // "KEY: ..." for a key that is neither the engine's nor one of `keys`,
    // or a value its key refuses (naming the rule, never the value).
    static Value parseOverride(const Override& o, std::span<const SettingKey> keys);

    // The value of a key, or nothing when no such key was loaded.
    std::optional<Value> find(std::string_view key) const;

    const std::string& applicationId() const { return applicationId_; }

private:
    std::map<std::string, Value, std::less<>> values_;
    std::string applicationId_;
};

// Dotted segments that each start with a letter: com.example.game.
bool validPackageName(const std::string& s);

}  // namespace engine
