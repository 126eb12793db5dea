// Process-wide state: the shared flags that outlive every scene, and the
// component that keeps the background music playing across scene loads.
//
//   if (!GameManager::Instance().isInitialized) { ... }
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/component.h"

namespace game {

class GameManager {
public:
    // Created on first use, never replaced.
    static GameManager& Instance();

    bool isInitialized = false;

    // A new process's state, so that one test process can play many launches.
    static void resetForNewProcess();
};

// On the music object: the first copy survives every scene load, any later
// copy removes its own object as soon as it is created.
class BgSoundController : public engine::Component {
public:
    ~BgSoundController() override;
    std::string_view typeName() const override { return "BgSoundController"; }
    void awake() override;

    // The copy that owns the music, or nullptr.
    static BgSoundController* Instance();

private:
    static BgSoundController* instance;
};

// Forgets everything the process keeps for one launch of the game: GameManager,
// the advertising facade, the drags' press positions and the slides' shared
// flag. Every launch calls it first (a QA run, the window's session), so a
// process that plays several (a test binary, the benchmarks) plays each as the first.
void resetProcessState();

}  // namespace game
