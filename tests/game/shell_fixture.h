// A fresh launch of the game on the headless harness with the stand-in ad
// networks installed: what every shell test starts from.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "backends/headless/harness.h"
#include "game/platform/stand_ins.h"
#include "game/register.h"
#include "game/settings.h"
#include "game/shell/game_manager.h"

namespace shelltest {

inline game::platform::StandInConfig allReady() { return {}; }

inline game::platform::StandInConfig noneReady() {
    game::platform::StandInConfig c;
    c.pelicanReady = c.harborReady = c.vistaReady = false;
    return c;
}

struct Launch {
    explicit Launch(game::platform::StandInConfig ads = noneReady(), headless::HarnessConfig config = withGame())
        : reset(), h(std::move(config)), standIns(h.engine(), ads) {}

    // The game as its Parts have it: a tap that leaves the game leaves at once.
    static headless::HarnessConfig withGame() {
        headless::HarnessConfig c;
        c.settingKeys = game::settingKeys();
        c.settingOverrides = {{"grownUpCheck", "false"}};
        c.registerComponents = game::registerGameComponents;
        return c;
    }
    // The shipped game: a grown-up answers first.
    static headless::HarnessConfig withGrownUpCheck() {
        headless::HarnessConfig c = withGame();
        c.settingOverrides.clear();
        return c;
    }

    // Process-wide state goes with the previous launch.
    struct Reset {
        Reset() { game::resetProcessState(); }
    } reset;
    headless::Harness h;
    game::platform::StandIns standIns;

    engine::Object& at(std::string_view name) { return h.object(name); }
    bool buttonEnabled(std::string_view name) { return at(name).button()->enabled(); }
    int count(std::string_view type, const nlohmann::ordered_json& match, std::size_t since = 0) {
        return static_cast<int>(h.find(type, match, since).size());
    }
    // Closes the full-screen advert card on top, as a player would with its close button.
    void closeAdvert() {
        pressClose();
        h.release();
        h.step();
    }
    // The press alone, and the frame that takes it; the lift is left to the caller.
    void pressClose() {
        engine::Rect r = engine::Overlays::closeButtonArea();
        engine::Vec2 n = r.centre();
        engine::Vec2 size = h.engine().camera().screenSize();
        engine::Vec3 world = h.engine().camera().screenToWorld({n.x * size.x, n.y * size.y, 0});
        h.press(world.xy());
        h.step();
    }
};

}  // namespace shelltest
