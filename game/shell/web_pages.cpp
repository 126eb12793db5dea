/*
 * Builds https addresses from the configured hosts and opens them behind the grown-up check. A
 * host that is not plain gives a reported error and no address, and openWebPage does nothing
 * without one, so callers can pass the result straight on.
 */
#include "game/shell/web_pages.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "game/settings.h"
#include "game/shell/grown_up_check.h"

namespace game {
namespace {

// Letters, digits, dots and hyphens, with an optional port: a host and
// nothing else, so a setting cannot smuggle in a path, query or scheme.
bool plainHost(const std::string& host) {
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    auto colon = host.find(':');
    // "shop:8080" splits into "shop" and "8080"; without a colon substr takes the whole text. A
    // second colon falls into the port and fails the digit test.
    std::string name = host.substr(0, colon);
    // The character is taken as unsigned because isalnum is undefined for negative values.
    bool nameOk = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-';
    });
    if (colon == std::string::npos) return nameOk;
    std::string port = host.substr(colon + 1);
    return nameOk && !port.empty() && port.size() <= 5 && std::all_of(port.begin(), port.end(), [](unsigned char c) {
        return std::isdigit(c);
    });
}

std::optional<std::string> onHost(engine::Engine& engine, const char* setting, const std::string& host,
                                   const std::string& rest) {
    if (!plainHost(host)) {
        engine.reportError(std::string("settings.json: ") + setting + " \"" + host + "\" is not a host name");
        return std::nullopt;
    }
    return "https://" + host + rest;
}

}  // namespace

std::optional<std::string> storePageAddress(engine::Engine& engine) {
    return onHost(engine, "storeHost", gameSettings(engine.settings()).storeHost,
                  "/store/apps/details?id=" + engine::urlEncode(engine.platform().applicationId()));
}

std::optional<std::string> policyPageAddress(engine::Engine& engine) {
    return onHost(engine, "makerHost", gameSettings(engine.settings()).makerHost, "/privacy-policy.html");
}

void openWebPage(engine::Engine& engine, const std::optional<std::string>& address, std::function<void()> first) {
    if (!address) return;
    // The handler owns its address and callback, since the answer may come after this call has
    // returned. The engine is held by reference and must outlive the check.
    askGrownUp(engine, *address, [&engine, url = *address, first = std::move(first)] {
        if (first) first();
        engine.openUrl(url);
    });
}

}  // namespace game
