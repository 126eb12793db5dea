// The family of operations every production stage carries: the opening that
// puts the ending out of reach, the dialogue bubbles, hint sprites, conveyor
// wheels, the counter, the celebrations, the next button and the load of the
// following scene. A stage derives from StageScript, hands it its tables
// (hints, bubbles, drag rules, the completion check, the names of its own
// tables) and writes only its own choreography. docs/stages.md walks through
// adding a stage.
//
//   StageConfig stageConfig() {
//       return {.hints = {"indication1", "indication2"},
//               .dialogue = {{.show = "", .remove = "", .voice = "cutFruits", .yIn = 1.54f,
//                             .afterVoice = "apple_1_Drag", .afterVoiceDelay = 3}},
//               .drags = cuttingDrags(),  // the stage's own DragRules (drag_rules.h)
//               .names = namesIn(kScene)};  // every name its tables hold (scene_names.h)
//   }
//   CuttingFruits::CuttingFruits() : StageScript(stageConfig()) { JF_OPERATION(machineButton); }
//   void CuttingFruits::firstSteps() { ExhibitAds::Instance().ShowVistaAdvertisement(); }  // before the family's opening
//   void CuttingFruits::opening() { showBubble(0); ... }                                  // after it
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/script.h"
#include "game/interaction/drag_rules.h"
#include "game/interaction/scene_names.h"

namespace engine {
class Object;
}

namespace game {

// A follow-up delay meaning "in the same step", not after a frame.
inline constexpr double kAtOnce = -1;

// One dialogue bubble: its three steps (show, voice, remove) and what each
// hands on to. An empty operation name registers no operation for that step.
// The names default to the standard bubble's.
struct DialogueRow {
    std::string show = "showMsgDialouge";  // slides the bubble in; empty: the stage runs showBubble() itself
    std::string voiceOp = "playDialougeSound";  // plays the voice line
    std::string remove = "removeMsgDialouge";   // slides the bubble out; empty: it stays, or leaves by the stage's own tween
    std::string bubble = "msgDialouge";         // the bubble sprite
    std::string voice = "dialougeSound";        // the voice sound
    float yIn = 0, yOut = 0;  // world heights on screen and parked
    std::string afterVoice{};   // operation or sequence after the voice; empty: none
    double afterVoiceDelay = 1;
    std::string afterRemove{};  // operation or sequence after the remove; empty: none
    double afterRemoveDelay = 1.5;
    bool pausesWheels = false;  // the conveyor stands still while the bubble speaks
};

// The per-frame completion check: the frame that sees `count` at `target`
// resets it and schedules the stage's ending, so it fires once per target.
struct CountCheck {
    int target = 6;
    std::string then{};  // the stage's own ending operation
    double thenDelay = 0;
    double celebrateDelay = 0;  // finalCelebrations2
};

// A stage's own tables. Its build index is its place in the scene list: the
// next button loads the scene after it.
struct StageConfig {
    std::vector<std::string> hints{};       // hint sprites hidden by the opening
    std::vector<DialogueRow> dialogue{};    // the stage's bubbles, in the order they speak
    DragRules drags{};                      // what a press, drop and release do to its draggable objects
    std::optional<CountCheck> completion{};
    bool celebrationRevealsNext = false;  // the truck stage: finalCelebrations also reveals the next button
    bool indicationsPauseWheels = false;  // the capping stage: the conveyor stops as the handles are offered
    StageNames names{};                   // the names its own tables hold (namesIn)
};

class StageScript : public engine::Script {
public:
    explicit StageScript(StageConfig config);

    // The stage's first steps, the family's opening (next button disabled and
    // transparent, hints hidden, count 0), then the stage's own opening.
    void start() override;
    void update() override;  // the completion check, where the stage has one

    // --- family members (also exposed by name) ---
    void finalCelebrations();   // particles "TaskParticles", sound "finalSound"
    void finalCelebrations2();  // the same, then shownextButton after 2 s
    void shownextButton();      // enable "nextButton", colour (1, 1, 1, 1)
    void nextButton();          // load the scene after this one
    void next();                // the same
    void rotatewheels();        // "dragingChain"; every "wheelsJamFiling" wheel to z = -1500 at speed 70, linear
    void pauseWheels();
    void resumeWheels();
    void wheelsStopped();       // a wheel's turn has run out: the chain falls silent with it
    void showIndications();     // "indication1".."indication6" shown, "handleButton1".."handleButton6" enabled

    // Asks for a tap: the hint over the button shows and the button is enabled.
    void offerTap(std::string_view hint, std::string_view button);
    // Counts one more and starts the sequence for the new count, while it is
    // 1 to `last`: "placeJar" + count, the stage's pulls, cuts or boxes in turn.
    void startCounted(int last, const std::function<std::string(int)>& sequenceFor);

    // The dialogue steps of bubble `row` of the config.
    void showBubble(std::size_t row);
    void speakBubble(std::size_t row);
    void removeBubble(std::size_t row);

    // Every scene name the stage relies on: its tables' and the family's
    // (bubbles, hints, drag zones and layers, the next button...).
    StageNames names() const;
    std::vector<std::string> pathsFollowed() const override;

    const StageConfig& config() const { return config_; }
    std::int32_t count = 0;

protected:
    virtual void firstSteps() {}
    virtual void opening() = 0;

private:
    // Every wheel operation finds the wheels anew: the stage keeps no list of them.
    std::vector<engine::Object*> findWheels() const;
    void handOn(const std::string& operation, double delay);
    StageConfig config_;
};

}  // namespace game
