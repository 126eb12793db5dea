// Scene 10: the truck drives in, the player opens its door, the worker walks
// out and speaks, and the home and replay buttons bounce in.
#pragma once

#include "engine/script/script.h"

namespace game {

class End : public engine::Script {
public:
    End();
    std::string_view typeName() const override { return "End"; }
    void start() override;
    std::vector<std::string> pathsFollowed() const override;

    void indication1();
    void doorButton();
    void showMsgDialouge();
    void playDialougeSound();
    void homeButton();
    void reloadButton();

private:
    engine::Sequence showButtons();
};

}  // namespace game
