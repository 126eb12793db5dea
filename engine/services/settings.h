// Settings supplied with the build (assets/config/settings.json), read and
// validated at start-up: a missing or malformed file, an unknown key or a
// value of the wrong kind is an error naming the file and the key.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct Settings {
    std::string storeHost;              // host of the store's app-details page
    std::string makerHost;              // host of the privacy-policy page
    std::string pelicanBannerId;        // ad-unit identifiers
    std::string pelicanInterstitialId;
    std::string vistaGameId;            // 7 decimal digits
    std::string applicationId;          // the package name the platform reports
    bool childDirected = true;          // every ad request is marked as child-directed
    std::string maxContentRating = "G"; // most general content rating

    // Throws std::runtime_error naming the file and what is wrong.
    static Settings load(const std::filesystem::path& file);
};

}  // namespace engine
