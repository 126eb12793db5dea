// What to have ready before a scene loads: the scenes a player keeps the
// files of (the one coming, and the one still shown or where play goes first).
// The catalogue names a scene file gives (its images, its sounds) come from
// the engine's scan of it (engine/data/scene_strings.h). The window's pictures
// (backends/sdl/renderer.h) and the browser's sounds (engine/audio/sound_player.h)
// are read ahead by it.
//
//   for (const SceneListEntry* e : scenesToKeep(list, coming, shown))
//       for (const std::string& s : *engine.sceneStrings()->of(assets / "scenes" / e->file)) ...
#pragma once

#include <optional>
#include <vector>

#include "engine/data/scene_loader.h"

namespace engine {

class Engine;

// What to have ready now: the scene a load waits for, else the one shown,
// and the one shown (none before the first frame).
struct Preparing {
    int coming = 0;
    std::optional<int> shown;
    bool operator==(const Preparing&) const = default;
};
std::optional<Preparing> preparing(Engine& engine);

// The scenes whose files are kept, two at most: `coming` (being loaded or
// shown), then `shown` while a load is on its way (it is on screen until the
// load lands), else the first scene play leads to from `coming`. Scenes not
// in the list are left out.
std::vector<const SceneListEntry*> scenesToKeep(const std::vector<SceneListEntry>& list, int coming,
                                                std::optional<int> shown);

}  // namespace engine
