// Scene 0: the logo drops in, squashes and springs back, and the main menu
// follows 2.2 s after the scene started. Takes no input.
#pragma once

#include "engine/data/component_registry.h"
#include "engine/script/script.h"

namespace game {

class Splash : public engine::Script, public engine::Configurable {
public:
    Splash();
    std::string_view typeName() const override { return "Splash"; }
    void setField(std::string_view name, const engine::FieldValue& value) override;
    void start() override;

    engine::ObjectRef Logo;

private:
    engine::Sequence mainFunction();
    engine::Object& logo() const;
};

// Scene-data component handing the facade its Pelican ad-unit identifiers
// and initialising every network the first time a scene carrying it starts.
class AdvertisementScript : public engine::Script, public engine::Configurable {
public:
    AdvertisementScript();
    std::string_view typeName() const override { return "AdvertisementScript"; }
    void setField(std::string_view name, const engine::FieldValue& value) override;
    void start() override;

    void ShowHarborAds();
    void ShowPelicanInterstitialAd();

    std::string PelicanBannerID;
    std::string PelicanInterstitialID;
};

}  // namespace game
