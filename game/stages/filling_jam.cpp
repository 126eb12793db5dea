/*
 * Fills the jars with jam, each layer growing from nothing while its particles and the pouring
 * sound play. The jars' arrival brings the dialogue, its removal offers the jars, and the full
 * count leads to moveFilledJars. These steps are linked by operation names in strings, so a
 * renamed operation needs its string changed too.
 */
#include "game/stages/filling_jam.h"

namespace game {

namespace {

using engine::Ease;

constexpr double kPourTime = 4;

constexpr struct {
    SoundName pour{"jamPour"};
} kScene;

StageConfig stageConfig() {
    return {.dialogue = {{.yIn = 1.651594f,
                          .yOut = 4.05f,
                          .afterVoice = "removeMsgDialouge",
                          .afterRemove = "showIndications",
                          .pausesWheels = true}},
            .completion =
                CountCheck{.target = JarLine::kJars, .then = "moveFilledJars", .thenDelay = 5, .celebrateDelay = 4},
            .names = namesIn(kScene).add(FillingJam::perJar({"jamLayer", "jamParticles"}))};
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
    playSound(kScene.pour);
    // Awaited so that the particles keep running for the whole 4 s and stop only when the layer is
    // full.
    co_await scale(numbered("jamLayer", jar), {.x = 1, .y = 1}, {.time = kPourTime, .ease = Ease::Linear});
    stopParticles(particles);
}

void FillingJam::moveFilledJars() {
    rideOff();
    resumeWheels();
}

}  // namespace game
