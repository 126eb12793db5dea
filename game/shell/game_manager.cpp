/*
 * Holds state that outlives a scene: a GameManager built on first use, and a static pointer to the
 * BgSoundController that owns the music. awake() either claims that pointer or destroys the
 * newcomer's object, and the destructor gives the pointer up.
 */
#include "game/shell/game_manager.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/interaction/drag.h"
#include "game/interaction/effects.h"
#include "game/shell/exhibit_ads.h"

namespace game {
namespace {

std::unique_ptr<GameManager>& managerSlot() {
    static std::unique_ptr<GameManager> instance;
    return instance;
}

}  // namespace

GameManager& GameManager::Instance() {
    auto& slot = managerSlot();
    if (!slot) slot = std::make_unique<GameManager>();
    return *slot;
}

void GameManager::resetForNewProcess() { managerSlot().reset(); }

BgSoundController* BgSoundController::instance = nullptr;

BgSoundController* BgSoundController::Instance() { return instance; }

BgSoundController::~BgSoundController() {
    // A rejected duplicate never owned the pointer, so its destruction must leave the owner's
    // claim alone.
    if (instance == this) instance = nullptr;
}

void BgSoundController::awake() {
    // An earlier copy already marked as removed does not count, so the newcomer takes over from
    // it.
    if (instance && instance != this && !instance->removed()) {
        scene().destroy(object());
        return;
    }
    instance = this;
    object().keepAcrossLoads();
}

void resetProcessState() {
    GameManager::resetForNewProcess();
    ExhibitAds::resetForNewProcess();
    Drag::setPosOnUP = {};
    TestDrag1::setPosOnUP = {};
    SlideEffect::isSlideEffectDone = true;
}

}  // namespace game
