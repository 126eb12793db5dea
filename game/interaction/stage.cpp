/*
 * Runs the steps that stages share, driven by the tables in the config. The constructor exposes
 * the operations by name, which is how delayed calls, tween completions and dialogue rows reach
 * them. start() sets the opening state, then update() watches the counter and schedules the
 * ending, whose celebration reveals the next button. A bubble's steps chain through the names in
 * its row: showing schedules the voice, and the voice and the removal each hand on to a follow-up.
 */
#include "game/interaction/stage.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace game {
namespace {

using engine::Ease;

constexpr int kIndications = 6;
constexpr double kNextButtonDelay = 2;
constexpr double kBubbleTime = 1;
constexpr double kVoiceAfterShow = 1;

std::string numbered(const char* stem, int i) { return stem + std::to_string(i); }

}  // namespace

StageScript::StageScript(StageConfig config) : config_(std::move(config)) {
    JF_OPERATION(finalCelebrations);
    JF_OPERATION(finalCelebrations2);
    JF_OPERATION(shownextButton);
    JF_OPERATION(nextButton);
    JF_OPERATION(next);
    JF_OPERATION(rotatewheels);
    JF_OPERATION(pauseWheels);
    JF_OPERATION(resumeWheels);
    JF_OPERATION(wheelsStopped);
    JF_OPERATION(showIndications);
    // Each step captures the row's index and reads config_ when it runs, so the rows must keep
    // their order after construction.
    for (std::size_t i = 0; i < config_.dialogue.size(); ++i) {
        const DialogueRow& row = config_.dialogue[i];
        if (!row.show.empty()) expose(row.show, [this, i] { showBubble(i); });
        if (!row.voiceOp.empty()) expose(row.voiceOp, [this, i] { speakBubble(i); });
        if (!row.remove.empty()) expose(row.remove, [this, i] { removeBubble(i); });
    }
}

// The order matters: anything firstSteps() counts is cleared, and opening() comes last so that it
// can show a hint or start counting without being undone.
void StageScript::start() {
    firstSteps();
    count = 0;
    enableButton("nextButton", false);
    hide("nextButton");
    for (const std::string& hint : config_.hints) hide(hint);
    opening();
}

void StageScript::update() {
    // The match is exact, so an update has to see the count at the target itself. With target 6,
    // the sixth count passes here, and the reset to 0 keeps the next frame from scheduling the
    // ending again.
    if (!config_.completion || count != config_.completion->target) return;
    const CountCheck& check = *config_.completion;
    count = 0;
    invoke(check.then, check.thenDelay);
    invoke("finalCelebrations2", check.celebrateDelay);
}

void StageScript::finalCelebrations() {
    playParticles("TaskParticles");
    playSound("finalSound");
    if (config_.celebrationRevealsNext) invoke("shownextButton", kNextButtonDelay);
}

void StageScript::finalCelebrations2() {
    playParticles("TaskParticles");
    playSound("finalSound");
    invoke("shownextButton", kNextButtonDelay);
}

void StageScript::shownextButton() {
    enableButton("nextButton", true);
    show("nextButton");
}

void StageScript::nextButton() { loadScene(scene().index() + 1); }

void StageScript::next() { loadScene(scene().index() + 1); }

std::vector<engine::Object*> StageScript::findWheels() const { return findWithTag("wheelsJamFiling"); }

void StageScript::rotatewheels() {
    std::vector<engine::Object*> found = findWheels();
    playSound("dragingChain");
    // Every wheel carries its own completion callback to this stage's object, so the first wheel
    // to finish already silences the chain.
    for (engine::Object* wheel : found)
        engine().tweens().rotate(*wheel, {.z = -1500},
                                 {.speed = 70, .ease = Ease::Linear, .onComplete = "wheelsStopped", .receiver = object()});
}

// The sound is stopped here because a paused turn does not reach the completion that would stop
// it. The tweens are kept, so resumeWheels() can carry on from where they stand.
void StageScript::pauseWheels() {
    std::vector<engine::Object*> found = findWheels();
    stopSound("dragingChain");
    for (engine::Object* wheel : found) engine().tweens().pause(*wheel);
}

void StageScript::resumeWheels() {
    std::vector<engine::Object*> found = findWheels();
    playSound("dragingChain");
    for (engine::Object* wheel : found) engine().tweens().resume(*wheel);
}

// The chain is a looping noise: without this it would rattle on over wheels that no longer turn.
void StageScript::wheelsStopped() { stopSound("dragingChain"); }

void StageScript::showIndications() {
    if (config_.indicationsPauseWheels) pauseWheels();
    for (int i = 1; i <= kIndications; ++i) show(numbered("indication", i));
    for (int i = 1; i <= kIndications; ++i) enableButton(numbered("handleButton", i), true);
}

void StageScript::offerTap(std::string_view hint, std::string_view button) {
    show(hint);
    enableButton(button, true);
}

void StageScript::startCounted(int last, const std::function<std::string(int)>& sequenceFor) {
    // Counting comes before the range check, so calls beyond `last` still raise the count but
    // start nothing: with last 3, the fourth call leaves count at 4. The completion check reads
    // this same counter, and its reset makes the sequences begin again at 1.
    count += 1;
    if (count >= 1 && count <= last) startSequence(sequenceFor(count));
}

void StageScript::handOn(const std::string& operation, double delay) {
    if (operation.empty()) return;
    // Only the exact value kAtOnce runs the operation within this step; a delay of 0 still goes
    // through invoke().
    if (delay == kAtOnce)
        call(operation);
    else
        invoke(operation, delay);
}

// The voice is due 1 s after the call, just as the 1 s slide ends. A row that pauses the wheels is
// not resumed by any bubble step, so the stage has to call resumeWheels(). An index outside the
// dialogue table throws from at().
void StageScript::showBubble(std::size_t row) {
    const DialogueRow& d = config_.dialogue.at(row);
    if (d.pausesWheels) pauseWheels();
    move(d.bubble, {.y = d.yIn}, {.time = kBubbleTime, .ease = Ease::OutElastic});
    invoke(d.voiceOp, kVoiceAfterShow);
}

void StageScript::speakBubble(std::size_t row) {
    const DialogueRow& d = config_.dialogue.at(row);
    playSound(d.voice);
    handOn(d.afterVoice, d.afterVoiceDelay);
}

void StageScript::removeBubble(std::size_t row) {
    const DialogueRow& d = config_.dialogue.at(row);
    move(d.bubble, {.y = d.yOut}, {.time = kBubbleTime, .ease = Ease::InElastic});
    handOn(d.afterRemove, d.afterRemoveDelay);
}

StageNames StageScript::names() const {
    StageNames names{.objects = {"nextButton", "TaskParticles"}, .sounds = {"finalSound"}};
    names.objects.insert(names.objects.end(), config_.hints.begin(), config_.hints.end());
    for (const DialogueRow& d : config_.dialogue) {
        names.objects.push_back(d.bubble);
        names.sounds.push_back(d.voice);
        for (const std::string* op : {&d.voiceOp, &d.afterVoice, &d.afterRemove})
            if (!op->empty()) names.operations.push_back(*op);
    }
    if (!config_.drags.holds.empty() || !config_.drags.drops.empty()) names.sounds.insert(names.sounds.end(), {"pick", "drop"});
    for (const HoldRule& r : config_.drags.holds) {
        names.objects.push_back(r.hint);
        if (!r.onPress.layer.empty()) names.objects.push_back(r.onPress.layer);
    }
    for (const DropRule& r : config_.drags.drops) {
        names.objects.insert(names.objects.end(), {r.zone, r.hint});
        if (!r.onDrop.layer.empty()) names.objects.push_back(r.onDrop.layer);
        // A rule without an operation that matches by name contributes its object names as
        // operations instead.
        if (!r.operation.empty()) names.operations.push_back(r.operation);
        else if (r.object.by == Match::By::Name)
            for (const std::string& object : r.object.values) names.operations.push_back(object);
    }
    if (config_.completion) names.operations.push_back(config_.completion->then);
    names.add(config_.names);
    return names;
}

// The paths come only from config_.names, since the family's own tables add none.
std::vector<std::string> StageScript::pathsFollowed() const { return names().paths; }

}  // namespace game
