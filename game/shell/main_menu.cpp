/*
 * Brings the title and buttons in, then answers their taps. start() empties the loading bar and
 * launches the mainMenu sequence; playButton() fills the bar over nine seconds, after which next()
 * preloads another interstitial and loads scene 1. policy() raises a notice and disables the menu
 * behind it, and playGame() lowers it again. The rating and policy pages both open through
 * openWebPage().
 */
#include "game/shell/main_menu.h"

#include <array>

#include "engine/core/engine.h"
#include "game/interaction/effects.h"
#include "game/platform/analytics.h"
#include "game/shell/exhibit_ads.h"
#include "game/shell/game_manager.h"
#include "game/shell/web_pages.h"

namespace game {
namespace {

using engine::Ease;

constexpr std::array<const char*, 3> kMenuButtons = {"playButton", "rateusButton", "privacy"};

struct ColliderRow {
    const char* button;
    engine::Vec2 size;
};
constexpr std::array<ColliderRow, 3> kColliders = {{
    {"playButton", {1, 1}},
    {"rateusButton", {1, 1}},
    {"privacy", {1.7f, 0.7f}},
}};

}  // namespace

MainMenu::MainMenu() {
    expose("playButton", [this] { playButton(); });
    expose("rateusButton", [this] { rateusButton(); });
    expose("policy", [this] { policy(); });
    expose("playGame", [this] { playGame(); });
    expose("Go", [this] { Go(); });
    expose("next", [this] { next(); });
    exposeSequence("mainMenu", [this] { return mainMenu(); });
}

void MainMenu::start() {
    GameManager& manager = GameManager::Instance();
    // The flag lives in GameManager, not in this scene's script, so returning to the menu does not
    // initialise analytics again.
    if (!manager.isInitialized) {
        manager.isInitialized = true;
        platform::analytics().initialize();
    }
    setColour("barTop", {1, 1, 0, 1});
    setLocalScale("barBase1", {0, 0, 0});
    setLocalScale("barBase2", {0, 0, 0});
    // Only the width is zero: playButton() tweens x alone, so the height must already be 1.
    setLocalScale("barTop", {0, 1, 0});
    startSequence("mainMenu");
}

engine::Sequence MainMenu::mainMenu() {
    playSound("titleArrival");
    move("title", {.y = 1.08f}, {.time = 1, .ease = Ease::OutElastic});
    co_await engine::wait(1);

    playSound("buttonArrival");
    find("title").addComponent<ArrowEffect>();
    for (const char* button : kMenuButtons) scale(button, {.x = 1, .y = 1}, {.time = 0.5, .ease = Ease::OutBounce});
    // Outlasts the 0.5 second bounce, so the buttons are at full scale before they get their
    // colliders' sizes and effects.
    co_await engine::wait(0.7);

    for (const ColliderRow& row : kColliders) setColliderSize(row.button, row.size);
    for (const char* button : kMenuButtons) find(button).addComponent<ButtonEffect>();
}

void MainMenu::playButton() {
    ExhibitAds::Instance().ShowPelicanInterstitialAd();
    setColour("barTop", engine::kShown);
    enableButton("playButton", false);
    // Remembered so that playGame() can tell a running load from an idle menu.
    loading_ = true;
    setLocalScale("barBase1", {1, 1, 0});
    setLocalScale("barBase2", {1, 1, 0});
    scale("barTop", {.x = 1}, {.time = 9, .ease = Ease::Linear});
    // The same nine seconds as the bar's tween, so the scene changes as the bar fills.
    invoke("next", 9);
}

void MainMenu::next() {
    ExhibitAds::Instance().InitializePelicanInterstitialAd();
    loadScene(1);
}

void MainMenu::rateusButton() { openWebPage(engine(), storePageAddress(engine())); }

void MainMenu::Go() { openWebPage(engine(), policyPageAddress(engine())); }

void MainMenu::setMenuLive(bool on) {
    for (const char* button : kMenuButtons) enableButton(button, on);
    for (const char* button : kMenuButtons) enableCollider(button, on);
}

void MainMenu::policy() {
    setLocalScale("notice", {1, 1, 0});
    setMenuLive(false);
}

// Once play has been pressed the loading bar runs on and play stays inert: closing the notice
// must not offer a second press (and with it a second advert).
void MainMenu::playGame() {
    setLocalScale("notice", {0, 0, 0});
    setMenuLive(true);
    // Has to follow setMenuLive(true), which enables the play button along with the others.
    if (loading_) enableButton("playButton", false);
}

}  // namespace game
