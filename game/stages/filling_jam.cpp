#include "game/stages/filling_jam.h"

namespace game {

namespace {

using engine::Ease;

constexpr double kPourTime = 4;

StageConfig stageConfig() {
    return {.dialogue = {{.yIn = 1.651594f,
                          .yOut = 4.05f,
                          .afterVoice = "removeMsgDialouge",
                          .afterRemove = "showIndications",
                          .pausesWheels = true}},
            .completion =
                CountCheck{.target = JarLine::kJars, .then = "moveFilledJars", .thenDelay = 5, .celebrateDelay = 4}};
}

}  // namespace

FillingJam::FillingJam()
    : JarLine(stageConfig(), {.arrivalX = 0.05f, .onArrival = "showMsgDialouge", .work = "fillingJar"}) {
    JF_OPERATION(moveFilledJars);
}

void FillingJam::opening() {
    for (int jar = 1; jar <= kJars; ++jar) setLocalScale(numbered("jamLayer", jar), {0, 0, 0});
    JarLine::opening();
}

engine::Sequence FillingJam::workOn(int jar) {
    const std::string particles = numbered("jamParticles", jar);
    playParticles(particles);
    playSound("jamPour");
    scale(numbered("jamLayer", jar), {.x = 1, .y = 1}, {.time = kPourTime, .ease = Ease::Linear});
    co_await engine::wait(kPourTime);
    stopParticles(particles);
}

void FillingJam::moveFilledJars() {
    rideOff();
    resumeWheels();
}

StageNames FillingJam::workNames() const {
    StageNames names{.sounds = {"jamPour"}};
    for (int jar = 1; jar <= kJars; ++jar) {
        names.objects.push_back(numbered("jamLayer", jar));
        names.objects.push_back(numbered("jamParticles", jar));
    }
    return names;
}

}  // namespace game
