// What the engine asks of the platform it runs on. The headless backend
// records; the SDL backend opens the address and knows the preferences folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;
    virtual void openUrl(const std::string& address) = 0;
    // Identifier of the running application (its package name).
    virtual std::string applicationId() const = 0;
    // Per-user folder for the store and the analytics queue; empty = none.
    virtual std::filesystem::path preferencesDir() const = 0;
};

// Percent-encodes a query value (RFC 3986 unreserved characters kept).
std::string urlEncode(std::string_view text);

// "https://HOST/PATH?k=v&..." with every query key and value encoded.
//   secureAddress(storeHost, "/store/apps/details", {{"id", platform.applicationId()}})
std::string secureAddress(std::string_view host, std::string_view path,
                          const std::vector<std::pair<std::string, std::string>>& query = {});

}  // namespace engine
