// The advertising facade: the one object through which the game asks for
// adverts. It initialises the three networks once per launch, keeps the
// banner and interstitial handles across scene loads, and picks the Vista
// video when the Pelican interstitial is not ready.
//
//   ExhibitAds::Instance().ShowPelicanInterstitialAd();   // or the Vista video, or nothing
//
// The networks are whatever is installed in game::platform::services(); with
// none installed every operation quietly does nothing.
#pragma once

#include <memory>
#include <string>

#include "game/platform/ad_networks.h"

namespace game {

class ExhibitAds {
public:
    static ExhibitAds& Instance();

    void InitializeAllAds();
    void InitializeHarborAds();
    void InitializePelicanBannerAd();
    void InitializePelicanInterstitialAd();
    void InitializeVistaAdvertisements();
    platform::AdRequest CreateAdvertisementRequest() const;

    void ShowPelicanInterstitialAd();
    void ShowVistaAdvertisement();
    void ShowHarborAd();
    void ShowVistaRewardedAd();
    // The rewarded video's outcome, on the main thread: one log line, no reward.
    void HandleShowResult(int result);

    void RevealPelicanBanner();
    void ConcealPelicanBanner();

    bool isForemost = false;
    std::string intsPelicanBanner;
    std::string intsPelicanIntstl;
    std::unique_ptr<platform::PelicanBanner> banner;
    std::unique_ptr<platform::PelicanInterstitial> interstitial;

    // A new process's facade, so that one test process can play many launches.
    static void resetForNewProcess();

private:
    platform::Audience audience() const;
};

}  // namespace game
