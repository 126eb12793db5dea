// The desktop (and browser) platform: web addresses open with SDL's URL
// opener; the store lives in SDL's per-user preferences folder.
#pragma once

#include <filesystem>
#include <string>

#include "engine/services/platform.h"

namespace player {

inline constexpr const char* kOrganisation = "jamfactory";
inline constexpr const char* kApplication = "jamfactory";

class SdlPlatform : public engine::Platform {
public:
    SdlPlatform();
    // The package name comes with the build's settings, read by the engine.
    void setApplicationId(std::string id) { applicationId_ = std::move(id); }
    void openUrl(const std::string& address) override;
    std::string applicationId() const override { return applicationId_; }
    std::filesystem::path preferencesDir() const override { return preferences_; }

private:
    std::string applicationId_;
    std::filesystem::path preferences_;
};

// The folder the running binary is in; empty when SDL cannot tell.
std::filesystem::path executableDir();

// The store file in the preferences folder; empty when there is none.
std::filesystem::path defaultStoreFile(const engine::Platform& platform);

}  // namespace player
