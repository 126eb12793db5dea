// The game's keys of the build's settings (assets/config/settings.json):
// where its web pages live, its ad-unit identifiers, what every ad request
// says about its audience, and whether a grown-up must answer before the game
// opens a web page or the parents' corner (game/shell/grown_up_check.h). The engine reads and checks them with its own key
// when the composition passes settingKeys() in EngineConfig.
//
//   engine::EngineConfig config{assets, store, seed, game::settingKeys()};
//   game::gameSettings(engine.settings()).storeHost;
#pragma once

#include <string>
#include <vector>

#include "engine/services/settings.h"

namespace game {

struct GameSettings {
    std::string storeHost;              // host of the store's app-details page
    std::string makerHost;              // host of the privacy-policy page
    std::string pelicanBannerId;        // ad-unit identifiers
    std::string pelicanInterstitialId;
    std::string vistaGameId;            // 7 decimal digits
    bool childDirected = true;          // every ad request is marked as child-directed
    std::string maxContentRating = "G"; // most general content rating
    bool grownUpCheck = true;           // a grown-up answers before a web page or the parents' corner opens
};

std::vector<engine::SettingKey> settingKeys();

// The loaded values; a key that was not loaded (an engine without assets) keeps its default.
GameSettings gameSettings(const engine::Settings& settings);

}  // namespace game
