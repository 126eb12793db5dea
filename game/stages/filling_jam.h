// Scene 6: the bubble speaks while the conveyor stands; each of the six
// handles, tapped once in any order, turns over and pours jam into its jar for
// 4 s; when all six are tapped the stage celebrates and the filled jars leave.
#pragma once

#include <string_view>

#include "game/stages/jar_line.h"

namespace game {

class FillingJam : public JarLine {
public:
    FillingJam();
    std::string_view typeName() const override { return "FillingJam"; }

    void moveFilledJars();

protected:
    void opening() override;
    engine::Sequence workOn(int jar) override;  // fillingJar1..6
};

}  // namespace game
