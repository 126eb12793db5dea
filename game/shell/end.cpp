/*
 * Plays the closing scene as a chain of timed steps, each scheduling the next. The truck's
 * three-second drive leads to the door prompt, opening the door starts a three-second walk, and
 * then the message moves in, its sound plays and the exit buttons appear. The delays given to
 * invoke repeat the lengths of the tweens they wait for, so the two must be changed together. The
 * constructor exposes the steps under the same strings that invoke and startSequence use.
 */
#include "game/shell/end.h"

#include <array>

#include "engine/core/engine.h"
#include "game/interaction/effects.h"
#include "game/platform/analytics.h"
#include "game/shell/exhibit_ads.h"

namespace game {
namespace {

using engine::Ease;

constexpr std::array<const char*, 3> kTyres = {"tyre1", "tyre2", "tyre3"};
constexpr std::array<const char*, 2> kExits = {"homeButton", "reloadButton"};
// The worker's walk out of the truck.
constexpr const char* kWalk = "path1";

}  // namespace

// Shares kWalk with doorButton(), so the path reported here is the one the worker really walks.
std::vector<std::string> End::pathsFollowed() const { return {kWalk}; }

End::End() {
    expose("indication1", [this] { indication1(); });
    expose("doorButton", [this] { doorButton(); });
    expose("showMsgDialouge", [this] { showMsgDialouge(); });
    expose("playDialougeSound", [this] { playDialougeSound(); });
    expose("homeButton", [this] { homeButton(); });
    expose("reloadButton", [this] { reloadButton(); });
    exposeSequence("showButtons", [this] { return showButtons(); });
}

void End::start() {
    ExhibitAds::Instance().ShowHarborAd();
    platform::analytics().addProgressionEvent(platform::ProgressionStatus::Complete, "game", 1);
    // Scaled to nothing here and disabled below; showButtons() undoes both.
    for (const char* button : kExits) setLocalScale(button, {0, 0, 0});
    hide("indication1");
    hide("characterAnimation");
    for (const char* button : kExits) enableButton(button, false);
    enableButton("doorButton", false);
    playSound("truckSound");
    move("truck", {.x = -2.92f}, {.time = 3, .ease = Ease::Linear});
    for (const char* tyre : kTyres)
        rotate(tyre, {.z = -1500}, {.time = 10, .ease = Ease::Linear, .loop = engine::LoopType::Loop});
    // Matches the truck's drive of 3 seconds. The tyres loop with no end of their own, so
    // indication1() has to stop them.
    invoke("indication1", 3);
}

void End::indication1() {
    stopSound("truckSound");
    for (const char* tyre : kTyres) stopTweens(tyre);
    show("indication1");
    enableButton("doorButton", true);
}

void End::doorButton() {
    hide("indication1");
    hide("doorRight");
    show("characterAnimation");
    // Stops a second tap from restarting the walk and scheduling the message twice.
    enableButton("doorButton", false);
    playAnimation("characterAnimation");
    moveAlongPath("characterAnimation", kWalk, {.time = 3, .ease = Ease::Linear});
    invoke("showMsgDialouge", 3);
}

void End::showMsgDialouge() {
    stopAnimation("characterAnimation");
    move("msgDialouge", {.y = 1.33f}, {.time = 1, .ease = Ease::OutElastic});
    invoke("playDialougeSound", 1);
}

void End::playDialougeSound() {
    playSound("dialougeSound");
    startSequence("showButtons");
}

engine::Sequence End::showButtons() {
    co_await engine::wait(1);
    for (const char* button : kExits) scale(button, {.x = 1, .y = 1}, {.time = 0.5, .ease = Ease::OutBounce});
    // As long as the bounce above, so the buttons become pressable only at full size.
    co_await engine::wait(0.5);
    for (const char* button : kExits) enableButton(button, true);
    co_await engine::wait(0.1);
    for (const char* button : kExits) {
        setColliderSize(button, {1, 1});
        find(button).addComponent<ButtonEffect>();
    }
    playSound("cong");
    playParticles("TaskParticles");
}

void End::homeButton() { loadScene(11); }

void End::reloadButton() { loadScene(1); }

}  // namespace game
