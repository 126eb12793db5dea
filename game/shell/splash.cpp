/*
 * Plays the logo's timed entrance and then loads the menu, and separately hands ad identifiers to
 * the shared ExhibitAds. The logo's tweens are started without being awaited, so the waits between
 * them carry the timing: a longer tween needs a longer wait after it, or the next step starts
 * while it is still running.
 */
#include "game/shell/splash.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/camera.h"
#include "game/shell/exhibit_ads.h"

namespace game {

using engine::Ease;

Splash::Splash() {
    exposeSequence("MainFunction", [this] { return mainFunction(); });
}

void Splash::setField(std::string_view name, const engine::FieldValue& value) {
    if (name == "Logo") Logo = std::get<engine::ObjectRef>(value);
}

engine::Object& Splash::logo() const { return engine::need(Logo, "Logo"); }

void Splash::start() {
    engine::Camera* camera = find("vexelCamera").camera();
    if (!camera) throw std::runtime_error("object \"vexelCamera\" has no camera");
    camera->setZoom(1);
    camera->setStretchToFit(true);
    // Started by the name exposed in the constructor, so the two strings must stay the same.
    startSequence("MainFunction");
}

engine::Sequence Splash::mainFunction() {
    co_await engine::wait(0.1);
    engine().tweens().move(logo(), {.y = 0}, {.time = 0.4, .ease = Ease::Linear});
    playSound("audio");
    co_await engine::wait(0.4);
    engine().tweens().scale(logo(), {.y = 0.4f}, {.time = 0.2, .ease = Ease::Linear});
    co_await engine::wait(0.2);
    engine().tweens().scale(logo(), {.y = 0.6f}, {.time = 0.2, .ease = Ease::Linear});
    // Covers the 0.2 s spring back and then holds the logo for 1.3 s. The waits add up to 0.1 +
    // 0.4 + 0.2 + 1.5 = 2.2 s.
    co_await engine::wait(1.5);
    loadScene(11);
}

AdvertisementScript::AdvertisementScript() {
    expose("ShowHarborAds", [this] { ShowHarborAds(); });
    expose("ShowPelicanInterstitialAd", [this] { ShowPelicanInterstitialAd(); });
}

void AdvertisementScript::setField(std::string_view name, const engine::FieldValue& value) {
    if (name == "PelicanBannerID") PelicanBannerID = std::get<std::string>(value);
    if (name == "PelicanInterstitialID") PelicanInterstitialID = std::get<std::string>(value);
}

void AdvertisementScript::start() {
    ExhibitAds& ads = ExhibitAds::Instance();
    // Set before InitializeAllAds so that the identifiers are in place when it runs.
    ads.intsPelicanBanner = PelicanBannerID;
    ads.intsPelicanIntstl = PelicanInterstitialID;
    // The flag lives in the shared instance, not in this component, so a later start replaces the
    // identifiers but does not initialise again.
    if (!ads.isForemost) {
        ads.InitializeAllAds();
        ads.isForemost = true;
    }
}

void AdvertisementScript::ShowHarborAds() {
    ExhibitAds::Instance().ShowHarborAd();
    engine().log(engine::LogLevel::Message, "Show Harbor Called!");
}

void AdvertisementScript::ShowPelicanInterstitialAd() {
    engine().log(engine::LogLevel::Message, "Show Pelican Interstitial Called!");
    ExhibitAds::Instance().ShowPelicanInterstitialAd();
}

}  // namespace game
