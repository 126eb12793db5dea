// What a drag does in one stage, as that stage's own table (StageConfig::drags):
// which objects a press raises and which hint it shows, and which drop zone
// takes which objects and hands them to which operation of the stage.
//
//   DragRules rules;
//   rules.holds.push_back({byTag({"jars"}), {.object = 10}, {.object = 2}, "indication1"});
//   rules.drops.push_back({.zone = "rect1", .object = byTag({"jars"}), .onDrop = Orders{},
//                          .operation = "placeJars", .hint = "indication1"});
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace game {

// Which objects a rule takes: by tag or by exact name.
struct Match {
    enum class By { Tag, Name } by = By::Name;
    std::vector<std::string> values{};

    bool matches(const engine::Object& o) const;
};

Match byTag(std::vector<std::string> values);
Match byName(std::vector<std::string> values);

// Draw orders a rule sets: the object's, and that of the layer it carries
// (the contents of a pot or a glass). Empty: unchanged.
struct Orders {
    std::optional<int> object{};
    std::string layer{};
    int layerOrder = 0;
};

// What a press does, and what the release that ends it undoes.
struct HoldRule {
    Match object;
    Orders onPress, onRelease;
    std::string hint;
};

// Give onDrop even when it is empty (`.onDrop = Orders{}`): left out of a
// braced rule, g++ 12 at -O3 calls its layer name maybe-uninitialized.
struct DropRule {
    std::string zone;
    Match object;
    Orders onDrop;  // empty: the draw orders stay
    std::string operation{};    // empty: the operation named like the object
    bool beginsAction = false;  // the operation only begins the sequence "<operation>Action"
    std::string hint{};
};

struct DragRules {
    std::vector<HoldRule> holds{};
    std::vector<DropRule> drops{};

    const HoldRule* holdFor(const engine::Object& o) const;
    // The first drop rule that takes the object, whatever its zone.
    const DropRule* dropFor(const engine::Object& o) const;
};

}  // namespace game
