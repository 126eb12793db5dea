/*
 * Keeps the game's settings as one table that ties each engine key, its validator and its
 * description of a valid value to the GameSettings member it fills. settingKeys() hands the key
 * half of each row to the engine, and gameSettings() later walks the same rows to copy the loaded
 * values into a fresh struct. A new setting therefore needs a struct member and one row here, and
 * both functions pick it up.
 */
#include "game/settings.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <variant>

namespace game {

namespace {

// The cast is needed because std::isdigit is undefined for negative values, which a non-ASCII char
// can have.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// A bare host name, optionally with a port: no scheme, path or spaces.
bool validHost(const std::string& s) {
    std::string_view host = s;
    if (auto colon = host.rfind(':'); colon != std::string_view::npos) {
        // For "example.com:8080" the port is "8080" and the host becomes "example.com";
        // "example.com:" fails on its empty port.
        std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit)) return false;
        host = host.substr(0, colon);
    }
    if (host.empty() || host.front() == '.' || host.back() == '.' || host.front() == '-') return false;
    return std::all_of(host.begin(), host.end(), [](char c) { return isAlnum(c) || c == '.' || c == '-'; });
}

bool sevenDigits(const std::string& s) { return s.size() == 7 && std::all_of(s.begin(), s.end(), isDigit); }

bool nonEmpty(const std::string& s) {
    return !s.empty() && std::none_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

bool contentRating(const std::string& s) { return s == "G" || s == "PG" || s == "T" || s == "MA"; }

using Kind = engine::SettingKey::Kind;

// The member's type must match the key's kind, std::string for Kind::Text and bool for Kind::Flag:
// gameSettings() chooses its std::get by the member, and a mismatch would throw.
struct GameKey {
    engine::SettingKey key;
    std::variant<std::string GameSettings::*, bool GameSettings::*> member;
};

const GameKey kKeys[] = {
    {{"storeHost", Kind::Text, validHost, "a host name such as store.example.com"}, &GameSettings::storeHost},
    {{"makerHost", Kind::Text, validHost, "a host name such as example.com"}, &GameSettings::makerHost},
    {{"pelicanBannerId", Kind::Text, nonEmpty, "a non-empty identifier without spaces"},
     &GameSettings::pelicanBannerId},
    {{"pelicanInterstitialId", Kind::Text, nonEmpty, "a non-empty identifier without spaces"},
     &GameSettings::pelicanInterstitialId},
    {{"vistaGameId", Kind::Text, sevenDigits, "7 decimal digits"}, &GameSettings::vistaGameId},
    {{"childDirected", Kind::Flag}, &GameSettings::childDirected},
    {{"maxContentRating", Kind::Text, contentRating, "one of G, PG, T, MA"}, &GameSettings::maxContentRating},
    {{"grownUpCheck", Kind::Flag}, &GameSettings::grownUpCheck},
};

}  // namespace

std::vector<engine::SettingKey> settingKeys() {
    std::vector<engine::SettingKey> keys;
    for (const GameKey& k : kKeys) keys.push_back(k.key);
    return keys;
}

GameSettings gameSettings(const engine::Settings& settings) {
    GameSettings s;
    for (const GameKey& k : kKeys) {
        auto value = settings.find(k.key.name);
        if (!value) continue;
        if (auto text = std::get_if<std::string GameSettings::*>(&k.member))
            s.**text = std::get<std::string>(*value);
        else
            s.*std::get<bool GameSettings::*>(k.member) = std::get<bool>(*value);
    }
    return s;
}

}  // namespace game
