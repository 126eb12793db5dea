#include "engine/services/settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// A bare host name, optionally with a port: no scheme, path or spaces.
bool validHost(const std::string& s) {
    std::string_view host = s;
    if (auto colon = host.rfind(':'); colon != std::string_view::npos) {
        std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit)) return false;
        host = host.substr(0, colon);
    }
    if (host.empty() || host.front() == '.' || host.back() == '.' || host.front() == '-') return false;
    return std::all_of(host.begin(), host.end(), [](char c) { return isAlnum(c) || c == '.' || c == '-'; });
}

bool sevenDigits(const std::string& s) { return s.size() == 7 && std::all_of(s.begin(), s.end(), isDigit); }

// Dotted segments that each start with a letter: com.example.game.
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

bool nonEmpty(const std::string& s) {
    return !s.empty() && std::none_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

bool contentRating(const std::string& s) { return s == "G" || s == "PG" || s == "T" || s == "MA"; }

struct TextKey {
    std::string Settings::*member;
    bool (*valid)(const std::string&);
    const char* expected;
};
struct FlagKey {
    bool Settings::*member;
};

struct Key {
    const char* name;
    std::variant<TextKey, FlagKey> kind;
};

// Every key is required; the messages name the key and never echo its value.
const Key kKeys[] = {
    {"storeHost", TextKey{&Settings::storeHost, validHost, "a host name such as store.example.com"}},
    {"makerHost", TextKey{&Settings::makerHost, validHost, "a host name such as example.com"}},
    {"pelicanBannerId", TextKey{&Settings::pelicanBannerId, nonEmpty, "a non-empty identifier without spaces"}},
    {"pelicanInterstitialId", TextKey{&Settings::pelicanInterstitialId, nonEmpty, "a non-empty identifier without spaces"}},
    {"vistaGameId", TextKey{&Settings::vistaGameId, sevenDigits, "7 decimal digits"}},
    {"applicationId", TextKey{&Settings::applicationId, validPackageName, "a package name such as com.example.game"}},
    {"childDirected", FlagKey{&Settings::childDirected}},
    {"maxContentRating", TextKey{&Settings::maxContentRating, contentRating, "one of G, PG, T, MA"}},
};

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

}  // namespace

Settings Settings::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file, "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) fail(file, "is not valid JSON");
    if (!doc.is_object()) fail(file, "must hold a JSON object of settings");

    for (auto& [key, value] : doc.items()) {
        bool known = std::any_of(std::begin(kKeys), std::end(kKeys), [&key = key](const Key& k) { return key == k.name; });
        if (!known) fail(file, "unknown key \"" + key + "\"");
    }
    Settings s;
    for (const Key& k : kKeys) {
        auto it = doc.find(k.name);
        if (it == doc.end()) fail(file, std::string("missing key \"") + k.name + "\"");
        std::string where = std::string("key \"") + k.name + "\"";
        if (auto* t = std::get_if<TextKey>(&k.kind)) {
            if (!it->is_string()) fail(file, where + " must be a string");
            std::string v = it->get<std::string>();
            if (!t->valid(v)) fail(file, where + " must be " + t->expected);
            s.*(t->member) = std::move(v);
        } else {
            if (!it->is_boolean()) fail(file, where + " must be true or false");
            s.*(std::get<FlagKey>(k.kind).member) = it->get<bool>();
        }
    }
    return s;
}

}  // namespace engine
