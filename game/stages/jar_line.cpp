/*
 * Runs the part shared by the stages with six jars and six handles. The constructor adds the
 * line's names to the stage's configuration and registers a tap operation and a work sequence per
 * jar. The opening starts the ride and schedules the arrival operation; each tap then starts that
 * jar's sequence, which the derived stage supplies through workOn.
 */
#include "game/stages/jar_line.h"

#include <utility>

namespace game {

namespace {

using engine::Ease;

constexpr double kRideTime = 4;
constexpr float kGoneX = 9.36f;  // the whole row is past the right edge of the view

constexpr struct {
    ObjectName jars{"JamJars"};
    SoundName chain{"dragingChain"};
} kScene;

// The line's six hints, one over each handle, hidden by the family's opening;
// the line's names beside the stage's own.
StageConfig withLine(StageConfig family, const JarLineConfig& line) {
    // With work "fillingJar", jar 3 adds "indication3", "handleButton3" and "fillingJar3".
    for (int jar = 1; jar <= JarLine::kJars; ++jar) {
        const std::string n = std::to_string(jar);
        family.hints.push_back("indication" + n);
        family.names.objects.push_back("handleButton" + n);
        family.names.operations.push_back(line.work + n);
    }
    family.names.add(namesIn(kScene));
    family.names.operations.push_back(line.onArrival);
    return family;
}

}  // namespace

std::string JarLine::numbered(std::string_view stem, int n) {
    return std::string(stem) + std::to_string(n);
}

StageNames JarLine::perJar(std::initializer_list<std::string_view> stems) {
    StageNames names;
    for (int jar = 1; jar <= kJars; ++jar)
        for (std::string_view stem : stems) names.objects.push_back(numbered(stem, jar));
    return names;
}

// The base is initialised first and only reads line, so moving it into line_ afterwards is sound.
// workOn is called inside the lambda, not during construction, when the derived override does not
// exist yet.
JarLine::JarLine(StageConfig family, JarLineConfig line)
    : StageScript(withLine(std::move(family), line)), line_(std::move(line)) {
    for (int jar = 1; jar <= kJars; ++jar) {
        expose(numbered("handleButton", jar), [this, jar] { handleButton(jar); });
        exposeSequence(numbered(line_.work, jar), [this, jar] { return workOn(jar); });
    }
}

void JarLine::opening() {
    for (int jar = 1; jar <= kJars; ++jar) enableButton(numbered("handleButton", jar), false);
    move(kScene.jars, {.x = line_.arrivalX}, {.time = kRideTime, .ease = Ease::Linear});
    rotatewheels();
    // The delay equals the ride's length, so the two must change together.
    invoke(line_.onArrival, kRideTime);
}

void JarLine::handleButton(int jar) {
    const std::string handle = numbered("handleButton", jar);
    count += 1;
    hide(numbered("indication", jar));
    // Switched off so that one jar adds only one to count.
    enableButton(handle, false);
    setLocalEuler(handle, {0, 0, 180});
    startSequence(numbered(line_.work, jar));
}

void JarLine::rideOff() {
    move(kScene.jars, {.x = kGoneX}, {.time = kRideTime, .ease = Ease::Linear});
}

}  // namespace game
