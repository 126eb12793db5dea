#include "game/stages/apply_cap.h"

namespace game {

namespace {

using engine::Ease;

constexpr float kHeadDown = -0.484f, kHeadUp = -0.1f;
constexpr double kStroke = 0.5;  // the head's way down, and up again
constexpr double kLetGo = 0.1;   // the head rests on the cap before it rises

constexpr struct {
    SoundName press{"applyCap"};
} kScene;

StageConfig stageConfig() {
    return {.completion = CountCheck{.target = JarLine::kJars, .then = "moveJars", .thenDelay = 3, .celebrateDelay = 2},
            .indicationsPauseWheels = true,
            .names = namesIn(kScene).add(ApplyCap::perJar({"jar", "cap", "caper"}))};
}

}  // namespace

ApplyCap::ApplyCap() : JarLine(stageConfig(), {.arrivalX = 0.06f, .onArrival = "showIndications", .work = "applyCap"}) {
    JF_OPERATION(moveJars);
}

engine::Sequence ApplyCap::workOn(int jar) {
    const std::string head = numbered("caper", jar);
    playSound(kScene.press);
    co_await move(head, {.y = kHeadDown}, {.time = kStroke, .ease = Ease::Linear});
    // From here the cap rides with its jar, not with the press.
    setParent(numbered("cap", jar), numbered("jar", jar));
    co_await engine::wait(kLetGo);
    setLocalEuler(numbered("handleButton", jar), {0, 0, 0});
    move(head, {.y = kHeadUp}, {.time = kStroke, .ease = Ease::Linear});
}

void ApplyCap::moveJars() {
    resumeWheels();
    rideOff();
}

}  // namespace game
