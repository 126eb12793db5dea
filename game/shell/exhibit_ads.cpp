/*
 * Puts the ad networks found in platform::services() behind one process-wide object. The
 * Initialize methods create or preload adverts, the Show methods present what is ready, and the
 * banner and interstitial handles kept in between are null until their Initialize method has run
 * with a network installed. Each ad request and each network start takes its audience from the
 * game's settings at that moment. The rewarded video's result travels back through the main thread
 * to HandleShowResult().
 */
#include "game/shell/exhibit_ads.h"

#include "engine/core/engine.h"
#include "game/platform/main_thread.h"
#include "game/platform/services.h"
#include "game/settings.h"

namespace game {
namespace {

using platform::services;

// A function-local static is built on first call, so the slot does not depend on the order of
// static initialisation. After reset() the slot is empty and the next Instance() fills it again.
std::unique_ptr<ExhibitAds>& instanceSlot() {
    static std::unique_ptr<ExhibitAds> instance;
    return instance;
}

void log(engine::LogLevel level, const char* message) {
    if (engine::Engine* e = services().engine) e->log(level, message);
}

}  // namespace

ExhibitAds& ExhibitAds::Instance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<ExhibitAds>();
    return *slot;
}

void ExhibitAds::resetForNewProcess() { instanceSlot().reset(); }

platform::Audience ExhibitAds::audience() const {
    // Without an engine the result keeps the defaults of platform::Audience, not those of
    // GameSettings.
    platform::Audience a;
    if (engine::Engine* e = services().engine) {
        GameSettings s = gameSettings(e->settings());
        a.childDirected = s.childDirected;
        a.maxContentRating = s.maxContentRating;
    }
    return a;
}

void ExhibitAds::InitializeAllAds() {
    InitializeHarborAds();
    InitializePelicanBannerAd();
    InitializePelicanInterstitialAd();
    InitializeVistaAdvertisements();
}

void ExhibitAds::InitializeHarborAds() {
    // Caches under the same location that ShowHarborAd() later shows.
    if (auto* harbor = services().harbor) harbor->cacheInterstitial(platform::HarborNetwork::kDefaultLocation, audience());
}

void ExhibitAds::InitializePelicanBannerAd() {
    auto* pelican = services().pelican;
    if (!pelican) return;
    // The unit identifier comes from the public field intsPelicanBanner, which must be filled
    // before this call. Assigning the new handle destroys any earlier one.
    banner = pelican->createBanner(intsPelicanBanner, platform::BannerSize::Smart, platform::BannerPosition::Top);
    banner->load(CreateAdvertisementRequest());
    banner->show();
}

void ExhibitAds::InitializePelicanInterstitialAd() {
    auto* pelican = services().pelican;
    if (!pelican) return;
    // Replaces the previous handle, which is how MainMenu::next() preloads another advert after
    // one may have been shown.
    interstitial = pelican->createInterstitial(intsPelicanIntstl);
    interstitial->load(CreateAdvertisementRequest());
}

void ExhibitAds::InitializeVistaAdvertisements() {
    auto* vista = services().vista;
    if (!vista || !vista->isSupported()) return;
    std::string gameId = services().engine ? gameSettings(services().engine->settings()).vistaGameId : std::string();
    vista->initialize(gameId, false, audience());
}

platform::AdRequest ExhibitAds::CreateAdvertisementRequest() const { return platform::AdRequest{.audience = audience()}; }

void ExhibitAds::ShowPelicanInterstitialAd() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        return;
    }
    ShowVistaAdvertisement();
}

void ExhibitAds::ShowVistaAdvertisement() {
    auto* vista = services().vista;
    if (vista && vista->isReady(platform::VistaNetwork::kDefaultPlacement))
        vista->show(platform::VistaNetwork::kDefaultPlacement);
}

void ExhibitAds::ShowHarborAd() {
    if (auto* harbor = services().harbor) harbor->showInterstitial(platform::HarborNetwork::kDefaultLocation);
}

void ExhibitAds::ShowVistaRewardedAd() {
    auto* vista = services().vista;
    if (!vista) return;
    // The network may answer from its own thread; the result is handled on the main thread.
    vista->show(platform::VistaNetwork::kRewardedPlacement, [](int result) {
        // Captures only the number and looks the facade up again on the main thread, so the task
        // holds no pointer to an object that resetForNewProcess() may have destroyed.
        platform::mainThread().post([result] { ExhibitAds::Instance().HandleShowResult(result); });
    });
}

void ExhibitAds::HandleShowResult(int result) {
    // The result arrives as a plain int, so a value outside the three known outcomes is possible;
    // it is ignored without a log line.
    switch (result) {
        case static_cast<int>(platform::ShowResult::Failed):
            log(engine::LogLevel::Error, "Video failed to show");
            break;
        case static_cast<int>(platform::ShowResult::Skipped):
            log(engine::LogLevel::Warning, "Video was skipped - Do NOT reward the player");
            break;
        case static_cast<int>(platform::ShowResult::Finished):
            log(engine::LogLevel::Message, "Video completed - Offer a reward to the player");
            break;
        default:
            break;
    }
}

void ExhibitAds::RevealPelicanBanner() {
    if (banner) banner->show();
}

void ExhibitAds::ConcealPelicanBanner() {
    if (banner) banner->hide();
}

}  // namespace game
