#include "game/interaction/stage.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace game {
namespace {

using engine::Ease;

constexpr int kIndications = 6;
constexpr double kNextButtonDelay = 2;

std::string numbered(const char* stem, int i) { return stem + std::to_string(i); }

}  // namespace

StageScript::StageScript(StageConfig config) : config_(std::move(config)) {
    expose("finalCelebrations", [this] { finalCelebrations(); });
    expose("finalCelebrations2", [this] { finalCelebrations2(); });
    expose("shownextButton", [this] { shownextButton(); });
    expose("nextButton", [this] { nextButton(); });
    expose("next", [this] { next(); });
    expose("rotatewheels", [this] { rotatewheels(); });
    expose("pauseWheels", [this] { pauseWheels(); });
    expose("resumeWheels", [this] { resumeWheels(); });
    expose("showIndications", [this] { showIndications(); });
}

void StageScript::start() {
    count = 0;
    enableButton("nextButton", false);
    hide("nextButton");
    for (const std::string& hint : config_.hints) hide(hint);
    opening();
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

void StageScript::nextButton() { loadScene(config_.index + 1); }

void StageScript::next() { loadScene(config_.index + 1); }

void StageScript::findWheels() { wheels = findWithTag("wheelsJamFiling"); }

void StageScript::rotatewheels() {
    findWheels();
    playSound("dragingChain");
    for (engine::Object* wheel : wheels)
        engine().tweens().rotate(*wheel, {.z = -1500}, {.speed = 70, .ease = Ease::Linear});
}

void StageScript::pauseWheels() {
    findWheels();
    stopSound("dragingChain");
    for (engine::Object* wheel : wheels) engine().tweens().pause(*wheel);
}

void StageScript::resumeWheels() {
    findWheels();
    playSound("dragingChain");
    for (engine::Object* wheel : wheels) engine().tweens().resume(*wheel);
}

void StageScript::showIndications() {
    for (int i = 1; i <= kIndications; ++i) show(numbered("indication", i));
    for (int i = 1; i <= kIndications; ++i) enableButton(numbered("handleButton", i), true);
}

void StageScript::slideBubbleIn(std::string_view bubble, float y, std::string_view voiceOperation) {
    move(bubble, {.y = y}, {.time = 1, .ease = Ease::OutElastic});
    invoke(voiceOperation, 1);
}

void StageScript::playVoice(std::string_view sound, std::string_view followUp, double delay) {
    playSound(sound);
    invoke(followUp, delay);
}

void StageScript::slideBubbleOut(std::string_view bubble, float y) {
    move(bubble, {.y = y}, {.time = 1, .ease = Ease::InElastic});
}

}  // namespace game
