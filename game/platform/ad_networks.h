// The three ad networks as the advertising facade (game/shell/exhibit_ads.h)
// sees them. The offline stand-ins (stand_ins.h) implement these; a real SDK
// binding would implement the same interfaces and leave the facade alone.
//
//   auto banner = pelican.createBanner(unitId, BannerSize::Smart, BannerPosition::Top);
//   banner->load(AdRequest{.audience = audience});
//   banner->show();
//   vista.show(VistaNetwork::kRewardedPlacement, [](int result) { /* any thread */ });
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace game::platform {

// Who the adverts are for. This is a children's game: every request carries
// the child-directed flag and the most general content rating (settings).
struct Audience {
    bool childDirected = true;
    std::string maxContentRating = "G";
};

// A plain Pelican request: no targeting, keywords or test devices.
struct AdRequest {
    Audience audience;
};

// The Vista network's rewarded-video outcome, as the integer it reports.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

enum class BannerSize { Smart };  // full screen width
enum class BannerPosition { Top };

class PelicanBanner {
public:
    virtual ~PelicanBanner() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

class PelicanInterstitial {
public:
    virtual ~PelicanInterstitial() = default;
    virtual void load(const AdRequest& request) = 0;
    // Finished loading and not shown since.
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

class PelicanNetwork {
public:
    virtual ~PelicanNetwork() = default;
    virtual std::unique_ptr<PelicanBanner> createBanner(const std::string& unitId, BannerSize size,
                                                        BannerPosition position) = 0;
    virtual std::unique_ptr<PelicanInterstitial> createInterstitial(const std::string& unitId) = 0;
};

class HarborNetwork {
public:
    static constexpr const char* kDefaultLocation = "Default";
    virtual ~HarborNetwork() = default;
    virtual void cacheInterstitial(const std::string& location, const Audience& audience) = 0;
    // Shows what is cached at the location; nothing when nothing is.
    virtual void showInterstitial(const std::string& location) = 0;
};

class VistaNetwork {
public:
    static constexpr const char* kDefaultPlacement = "video";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";
    // Receives the ShowResult value; a network may call it from its own thread.
    using ResultCallback = std::function<void(int result)>;

    virtual ~VistaNetwork() = default;
    virtual bool isSupported() const = 0;
    virtual void initialize(const std::string& gameId, bool testMode, const Audience& audience) = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    virtual void show(const std::string& placement, ResultCallback onResult = {}) = 0;
};

}  // namespace game::platform
