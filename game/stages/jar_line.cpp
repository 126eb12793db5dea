#include "game/stages/jar_line.h"

#include <utility>

namespace game {

namespace {

using engine::Ease;

constexpr double kRideTime = 4;
constexpr float kGoneX = 9.36f;  // the whole row is past the right edge of the view

// The line's six hints, one over each handle, hidden by the family's opening.
StageConfig withHints(StageConfig family) {
    for (int jar = 1; jar <= JarLine::kJars; ++jar) family.hints.push_back("indication" + std::to_string(jar));
    return family;
}

}  // namespace

std::string JarLine::numbered(std::string_view stem, int n) {
    return std::string(stem) + std::to_string(n);
}

JarLine::JarLine(StageConfig family, JarLineConfig line)
    : StageScript(withHints(std::move(family))), line_(std::move(line)) {
    for (int jar = 1; jar <= kJars; ++jar) {
        expose(numbered("handleButton", jar), [this, jar] { handleButton(jar); });
        exposeSequence(numbered(line_.work, jar), [this, jar] { return workOn(jar); });
    }
}

void JarLine::opening() {
    for (int jar = 1; jar <= kJars; ++jar) enableButton(numbered("handleButton", jar), false);
    move("JamJars", {.x = line_.arrivalX}, {.time = kRideTime, .ease = Ease::Linear});
    rotatewheels();
    invoke(line_.onArrival, kRideTime);
}

void JarLine::handleButton(int jar) {
    const std::string handle = numbered("handleButton", jar);
    count += 1;
    hide(numbered("indication", jar));
    enableButton(handle, false);
    setLocalEuler(handle, {0, 0, 180});
    startSequence(numbered(line_.work, jar));
}

void JarLine::rideOff() {
    move("JamJars", {.x = kGoneX}, {.time = kRideTime, .ease = Ease::Linear});
}

StageNames JarLine::declaredNames() const {
    StageNames names = workNames();
    names.objects.emplace_back("JamJars");
    names.sounds.emplace_back("dragingChain");
    names.operations.push_back(line_.onArrival);
    for (int jar = 1; jar <= kJars; ++jar) {
        names.objects.push_back(numbered("handleButton", jar));
        names.operations.push_back(numbered("handleButton", jar));
        names.operations.push_back(numbered(line_.work, jar));
    }
    return names;
}

}  // namespace game
