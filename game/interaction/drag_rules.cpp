/*
 * Finds the rule that takes an object by comparing its tag or name with each rule's list. Rules
 * are tried in table order, so an earlier one wins over a later one.
 */
#include "game/interaction/drag_rules.h"

#include <algorithm>

#include "engine/core/object.h"

namespace game {

bool Match::matches(const engine::Object& o) const {
    const std::string& key = by == By::Tag ? o.tag() : o.name();
    // An empty list matches nothing.
    return std::find(values.begin(), values.end(), key) != values.end();
}

Match byTag(std::vector<std::string> values) { return {Match::By::Tag, std::move(values)}; }
Match byName(std::vector<std::string> values) { return {Match::By::Name, std::move(values)}; }

const HoldRule* DragRules::holdFor(const engine::Object& o) const {
    for (const HoldRule& r : holds)
        if (r.object.matches(o)) return &r;
    return nullptr;
}

const DropRule* DragRules::dropFor(const engine::Object& o) const {
    for (const DropRule& r : drops)
        if (r.object.matches(o)) return &r;
    return nullptr;
}

}  // namespace game
