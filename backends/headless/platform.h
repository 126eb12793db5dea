// The platform of headless runs (tests, the QA runner): no window, no audio
// device, no browser. Opened addresses are recorded instead of opened.
//
//   headless::HeadlessPlatform platform;
//   engine::Engine engine(config, platform);
//   engine.openUrl("https://store.example.com/...");   // platform.openedUrls() now holds it
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/platform.h"

namespace headless {

class HeadlessPlatform : public engine::Platform {
public:
    // An empty preferences folder means none: nothing is written beside the store.
    explicit HeadlessPlatform(std::string applicationId = {}, std::filesystem::path preferencesDir = {})
        : applicationId_(std::move(applicationId)), preferencesDir_(std::move(preferencesDir)) {}

    void openUrl(const std::string& address) override { urls_.push_back(address); }
    std::string applicationId() const override { return applicationId_; }
    std::filesystem::path preferencesDir() const override { return preferencesDir_; }

    void setApplicationId(std::string id) { applicationId_ = std::move(id); }
    const std::vector<std::string>& openedUrls() const { return urls_; }

private:
    std::string applicationId_;
    std::filesystem::path preferencesDir_;
    std::vector<std::string> urls_;
};

}  // namespace headless
