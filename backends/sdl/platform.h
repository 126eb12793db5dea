// The desktop (and browser) platform: web addresses open with SDL's URL
// opener; the store lives in SDL's per-user preferences folder, named by the
// program that runs on it.
//
//   player::SdlPlatform platform({.title = "My Game", .organisation = "mygame", .application = "mygame"});
//   std::filesystem::path store = player::defaultStoreFile(platform);
#pragma once

#include <filesystem>
#include <string>

#include "engine/services/platform.h"

namespace player {

// Who the program is: the backend knows no program's name of its own.
struct Identity {
    std::string title;         // the window's title
    std::string organisation;  // the per-user preferences folder's two names (SDL_GetPrefPath)
    std::string application;   // also what its messages on the terminal begin with
};

class SdlPlatform : public engine::Platform {
public:
    explicit SdlPlatform(const Identity& identity);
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
