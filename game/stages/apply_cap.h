// Scene 7: the conveyor stops as the six press handles are offered; each,
// tapped once in any order, brings its press head down with a cap, leaves the
// cap on the jar and springs back; when all six are tapped the stage
// celebrates and the capped jars leave.
#pragma once

#include <string_view>

#include "game/stages/jar_line.h"

namespace game {

class ApplyCap : public JarLine {
public:
    ApplyCap();
    std::string_view typeName() const override { return "ApplyCap"; }

    void moveJars();

protected:
    engine::Sequence workOn(int jar) override;  // applyCap1..6
};

}  // namespace game
