// Scenes 6 and 7, the two machines of the jam line: the row of six jars rides
// in on the conveyor, six handles are offered together and each can be tapped
// once, in any order, starting the machine's work on the jar beneath it; the
// frame that sees all six tapped ends the stage, and the jars ride off.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/script/sequence.h"
#include "game/interaction/stage.h"

namespace game {

struct JarLineConfig {
    float arrivalX = 0;       // where "JamJars" stops under the machine
    std::string onArrival{};  // called when the jars have arrived
    std::string work{};       // the machine's sequence for one jar: "fillingJar" gives "fillingJar1".."fillingJar6"
};

class JarLine : public StageScript {
public:
    static constexpr int kJars = 6;

    // "jamLayer1".."jamLayer6" and the like, one of each stem per jar: a stage's names.
    static StageNames perJar(std::initializer_list<std::string_view> stems);

protected:
    // Tapping "handleButtonN" begins the sequence work + N. The stage's own
    // names (family.names) gain the line's.
    JarLine(StageConfig family, JarLineConfig line);

    void opening() override;  // handles off, the jars ride in with the wheels turning
    virtual engine::Sequence workOn(int jar) = 0;

    void rideOff();  // the jars leave to the right, past the view

    static std::string numbered(std::string_view stem, int n);

private:
    void handleButton(int jar);
    JarLineConfig line_;
};

}  // namespace game
