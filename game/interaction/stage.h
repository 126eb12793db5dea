// The family of operations every production stage carries: the opening that
// puts the ending out of reach, the dialogue bubble, hint sprites, conveyor
// wheels, the counter, the celebrations, the next button and the load of the
// following scene. Each stage derives from StageScript and keeps its own
// constants (names, heights, delays) in its own unit.
//
//   class WashFruits : public StageScript {
//   public:
//       WashFruits() : StageScript({.index = 2, .hints = {"indication1", "indication2"}}) { ... }
//       void opening() override { ... }
//   };
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/script.h"

namespace engine {
class Object;
}

namespace game {

struct StageConfig {
    int index = 0;                        // the stage's build index; next loads index + 1
    std::vector<std::string> hints;       // hint sprites hidden by the opening
    bool celebrationRevealsNext = false;  // the truck stage: finalCelebrations also reveals the next button
};

class StageScript : public engine::Script {
public:
    explicit StageScript(StageConfig config);

    // Opening of the family (next button disabled and transparent, hints
    // hidden, count 0), then the stage's own opening.
    void start() override;

    // --- family members (also exposed by name) ---
    void finalCelebrations();   // particles "TaskParticles", sound "finalSound"
    void finalCelebrations2();  // the same, then shownextButton after 2 s
    void shownextButton();      // enable "nextButton", colour (1, 1, 1, 1)
    void nextButton();          // load index + 1
    void next();                // the same
    void rotatewheels();        // "dragingChain"; every "wheelsJamFiling" wheel to z = -1500 at speed 70, linear
    void pauseWheels();
    void resumeWheels();
    void showIndications();     // "indication1".."indication6" shown, "handleButton1".."handleButton6" enabled

    // Dialogue steps, each with the stage's own values.
    void slideBubbleIn(std::string_view bubble, float y, std::string_view voiceOperation);  // 1 s easeOutElastic, voice after 1 s
    void playVoice(std::string_view sound, std::string_view followUp, double delay);
    void slideBubbleOut(std::string_view bubble, float y);  // 1 s easeInElastic

    const StageConfig& config() const { return config_; }
    std::int32_t count = 0;
    std::vector<engine::Object*> wheels;

protected:
    virtual void opening() = 0;

private:
    void findWheels();
    StageConfig config_;
};

}  // namespace game
