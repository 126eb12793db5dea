// Offline stand-ins for the three ad networks and the analytics client. They
// need no network: an advert "loads" after a short simulated delay when its
// network is set ready, and shows as a card over the game (engine.overlays())
// that its close button dismisses; the game stands still underneath until it
// closes (Engine::step), and the trace says "close" with how long it was up.
// Analytics
// events are queued in a local JSON-lines file beside the store
// (preferencesDir()/analytics.jsonl), never sent.
//
// Whoever runs the game installs them for the lifetime of its engine:
//
//   engine::Engine engine(config, platform);
//   game::platform::StandIns standIns(engine, game::platform::standInConfig(options.adsReady));
//   ...  // the facade and analytics now reach them
//
// Destroying the StandIns uninstalls them (do it before the engine goes).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game::platform {

struct StandInConfig {
    bool pelicanReady = true;
    bool harborReady = true;
    bool vistaReady = true;
    bool vistaSupported = true;  // false: a device the Vista network does not run on
    double loadSeconds = 1.5;    // simulated time from a request to a ready advert
    // A run with nobody at the screen (the QA runner, a screenshot): each
    // full-screen card closes by itself when its close button would first
    // work (a rewarded video once it has been watched), so scripts written
    // in game time need not tap it.
    bool cardsCloseThemselves = false;
};

// From the --ads option's list: network names ("pelican", "harbor", "vista"),
// "ready" or "all" for every network, "none" for none; an empty list means
// every network. Throws std::invalid_argument naming an unknown entry.
StandInConfig standInConfig(const std::vector<std::string>& adsReady);

// Card ids the stand-ins show, for tests and the renderer.
inline constexpr const char* kPelicanBannerCard = "pelican-banner";
inline constexpr const char* kPelicanInterstitialCard = "pelican-interstitial";
inline constexpr const char* kHarborCard = "harbor-interstitial";
inline constexpr const char* kVistaVideoCard = "vista-video";
inline constexpr const char* kVistaRewardedCard = "vista-rewarded";

// How long a card stays before its close button works, and how long a
// rewarded video must be watched to count as finished.
inline constexpr double kInterstitialClosableAfter = 3;
inline constexpr double kVideoClosableAfter = 5;
inline constexpr double kRewardedClosableAfter = 2;
inline constexpr double kRewardedLength = 5;

class StandIns {
public:
    StandIns(engine::Engine& engine, StandInConfig config = {});
    ~StandIns();
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    // The analytics queue file; empty when the platform has no preferences folder.
    const std::filesystem::path& analyticsFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace game::platform
