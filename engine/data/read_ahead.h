// What to have ready before a scene loads: the scenes a player keeps the
// files of (the one coming, and the one still shown or where play goes first)
// and the catalogue names a scene file gives (its images, its sounds). The
// window's pictures (backends/sdl/renderer.h) and the browser's sounds
// (engine/audio/sound_player.h) are read ahead by it.
//
//   for (const SceneListEntry* e : scenesToKeep(list, coming, shown))
//       names = namesInScene(assets / "scenes" / e->file, [&](const std::string& s) { return isImage(s); });
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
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

// Every string in the scene file, and in the blocks it takes in, that
// `wanted` says yes to, each once. A file that cannot be read or does not
// parse names none (loading it reports the fault).
std::vector<std::string> namesInScene(const std::filesystem::path& file,
                                      const std::function<bool(const std::string&)>& wanted);

}  // namespace engine
