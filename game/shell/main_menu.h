// Scene 11: the title drops in, three buttons pop up and rock; play shows an
// interstitial and fills the loading bar for 9 s before scene 1; rate us
// opens the store page; privacy shows the notice with its policy link.
#pragma once

#include "engine/script/script.h"

namespace game {

class MainMenu : public engine::Script {
public:
    MainMenu();
    std::string_view typeName() const override { return "MainMenu"; }
    void start() override;

    void playButton();
    void rateusButton();
    void policy();
    void playGame();
    void Go();
    void next();

private:
    engine::Sequence mainMenu();
    void setMenuLive(bool on);

    bool loading_ = false;  // play was pressed: the bar fills and play stays inert
};

}  // namespace game
