/*
 * Turns a JSON settings file into a map of text and flag values, checked against the engine's key
 * table and the caller's. Loading rejects undeclared keys first, then reads each declared key, and
 * only then applies the overrides, which go through the same tables and rules. Failures while
 * checking the file or applying overrides become one kind of exception, prefixed with the file's
 * path.
 */
#include "engine/services/settings.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/files.h"

namespace {

// The cast matters: passing a negative char to the standard character functions is undefined
// behaviour.
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

namespace engine {

bool validPackageName(const std::string& s) {
    int segments = 0;
    std::size_t start = 0;
    // Using <= lets a trailing dot or an empty string produce one last empty segment, which is
    // refused. "com.example" gives segments at 0 and 4, then start becomes 12, past the size of
    // 11, and the loop ends with two.
    while (start <= s.size()) {
        std::size_t end = s.find('.', start);
        if (end == std::string::npos) end = s.size();
        std::string_view seg(s.data() + start, end - start);
        if (seg.empty() || !isAlpha(seg.front()) ||
            !std::all_of(seg.begin(), seg.end(), [](char c) { return isAlnum(c) || c == '_'; }))
            return false;
        ++segments;
        start = end + 1;
    }
    return segments >= 2;
}

namespace {

const SettingKey kEngineKeys[] = {
    {Settings::kApplicationId, SettingKey::Kind::Text, validPackageName, "a package name such as com.example.game"},
};

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

}  // namespace

Settings::Value Settings::parseOverride(const Override& o, std::span<const SettingKey> keys) {
    auto named = [&o](const SettingKey& k) { return k.name == o.key; };
    // Engine keys are searched first, so their rule wins for an override if the caller declares
    // the same name.
    const SettingKey* key = std::find_if(std::begin(kEngineKeys), std::end(kEngineKeys), named);
    if (key == std::end(kEngineKeys)) {
        auto it = std::find_if(keys.begin(), keys.end(), named);
        if (it == keys.end()) {
            std::string known = kEngineKeys[0].name;
            for (const SettingKey& k : keys) known += ", " + k.name;
            throw std::invalid_argument(o.key + ": no such setting (" + known + ")");
        }
        key = &*it;
    }
    // Flags match exactly: "TRUE" and "1" are refused.
    if (key->kind == SettingKey::Kind::Flag) {
        if (o.value != "true" && o.value != "false") throw std::invalid_argument(o.key + ": must be true or false");
        return o.value == "true";
    }
    if (key->valid && !key->valid(o.value)) throw std::invalid_argument(o.key + ": must be " + key->expected);
    return o.value;
}

Settings Settings::load(const std::filesystem::path& file, std::span<const SettingKey> keys,
                        std::span<const Override> overrides) {
    // The final false turns off the parser's exceptions; bad input comes back as a discarded
    // value, tested next.
    nlohmann::json doc = nlohmann::json::parse(readFile(file, kMaxDataFileBytes), nullptr, false);
    if (doc.is_discarded()) fail(file, "is not valid JSON");
    if (!doc.is_object()) fail(file, "must hold a JSON object of settings");

    auto declared = [&keys](const std::string& name) {
        auto named = [&name](const SettingKey& k) { return k.name == name; };
        return std::any_of(std::begin(kEngineKeys), std::end(kEngineKeys), named) ||
               std::any_of(keys.begin(), keys.end(), named);
    };
    // Runs before the required keys are read, so a misspelt key is reported as unknown, not as
    // missing.
    for (auto& [key, value] : doc.items())
        if (!declared(key)) fail(file, "unknown key \"" + key + "\"");

    Settings s;
    // The JSON type must match the kind: a flag written as the string "true" is refused here,
    // although an override spells it that way.
    auto read = [&](const SettingKey& k) {
        auto it = doc.find(k.name);
        if (it == doc.end()) fail(file, "missing key \"" + k.name + "\"");
        std::string where = "key \"" + k.name + "\"";
        if (k.kind == SettingKey::Kind::Text) {
            if (!it->is_string()) fail(file, where + " must be a string");
            std::string v = it->get<std::string>();
            if (k.valid && !k.valid(v)) fail(file, where + " must be " + k.expected);
            s.values_[k.name] = std::move(v);
        } else {
            if (!it->is_boolean()) fail(file, where + " must be true or false");
            s.values_[k.name] = it->get<bool>();
        }
    };
    for (const SettingKey& k : kEngineKeys) read(k);
    for (const SettingKey& k : keys) read(k);
    // Applied after the file has passed in full, so an override cannot stand in for a missing key.
    // If a key is overridden twice, the later value wins.
    for (const Override& o : overrides) {
        try {
            s.values_[o.key] = parseOverride(o, keys);
        } catch (const std::invalid_argument& e) {
            fail(file, std::string("--set ") + e.what());
        }
    }
    // Read after the overrides so that an overridden package name is the one reported. The key is
    // required and of Text kind, so the lookup and the string access both succeed.
    s.applicationId_ = std::get<std::string>(s.values_.at(kApplicationId));
    return s;
}

// Returns a copy. A flag stored as false still gives a filled optional, so callers must look at
// the value, not just test for presence.
std::optional<Settings::Value> Settings::find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
