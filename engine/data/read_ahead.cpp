/*
 * Picks the scenes whose files should be at hand: preparing() reduces the engine's state to a
 * coming and a shown index, and scenesToKeep() turns these into entries of the scene list. The
 * pointers it returns point into the caller's list, which must outlive them unchanged.
 */
#include "engine/data/read_ahead.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

std::optional<Preparing> preparing(Engine& engine) {
    std::optional<int> shown;
    if (engine.hasScene()) shown = engine.scene().index();
    std::optional<int> coming = engine.pendingLoad() ? engine.pendingLoad() : shown;
    if (!coming) return std::nullopt;
    return Preparing{*coming, shown};
}

std::vector<const SceneListEntry*> scenesToKeep(const std::vector<SceneListEntry>& list, int coming,
                                                std::optional<int> shown) {
    auto entry = [&](int i) {
        auto it = std::find_if(list.begin(), list.end(), [&](const SceneListEntry& e) { return e.index == i; });
        return it == list.end() ? nullptr : &*it;
    };
    std::vector<const SceneListEntry*> out;
    const SceneListEntry* first = entry(coming);
    if (!first) return out;
    out.push_back(first);
    // Two scenes at most: while a load is on its way the one still shown, else where play goes first.
    const SceneListEntry* second =
        shown && *shown != coming ? entry(*shown) : first->leadsTo.empty() ? nullptr : entry(first->leadsTo.front());
    // A scene that leads to itself, as the sole entry of a list does by default, would otherwise
    // be kept twice.
    if (second && second != first) out.push_back(second);
    return out;
}

}  // namespace engine
