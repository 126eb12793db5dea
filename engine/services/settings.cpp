#include "engine/services/settings.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/text_file.h"

namespace {

bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

namespace engine {

bool validPackageName(const std::string& s) {
    int segments = 0;
    std::size_t start = 0;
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

Settings Settings::load(const std::filesystem::path& file, std::span<const SettingKey> keys) {
    nlohmann::json doc = nlohmann::json::parse(readTextFile(file, kMaxDataFileBytes), nullptr, false);
    if (doc.is_discarded()) fail(file, "is not valid JSON");
    if (!doc.is_object()) fail(file, "must hold a JSON object of settings");

    auto declared = [&keys](const std::string& name) {
        auto named = [&name](const SettingKey& k) { return k.name == name; };
        return std::any_of(std::begin(kEngineKeys), std::end(kEngineKeys), named) ||
               std::any_of(keys.begin(), keys.end(), named);
    };
    for (auto& [key, value] : doc.items())
        if (!declared(key)) fail(file, "unknown key \"" + key + "\"");

    Settings s;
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
    s.applicationId_ = std::get<std::string>(s.values_.at(kApplicationId));
    return s;
}

std::optional<Settings::Value> Settings::find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
