// The browser build's assets come in packs: one with everything the splash
// and the menu need (and the lists and scene files), then one per later scene,
// fetched while the earlier scenes play. A pack is complete once its marker
// file exists; a scene may load once every pack that holds one of its files
// is complete. The desktop has no packs: every scene may load at once.
//
//   app::ScenePacks packs(assetsDir);
//   engine.setLoadGate([&packs](int index) { return packs.missing(index).empty(); });
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/data/scene_loader.h"

namespace app {

// What the browser's scenes need of the packs. The needs are
// `packs/needs.json` in the assets folder ({"4": [1, 4], ...}: scene ->
// packs), read once, at the first ask (the file comes in the first pack and
// never changes); no such file, no needs. A pack found complete stays so.
class ScenePacks {
public:
    explicit ScenePacks(std::filesystem::path assetsDir) : dir_(std::move(assetsDir)) {}

    // The packs scene `index` needs that are not complete yet, in pack order; a scene not listed needs none.
    std::vector<int> missing(int index);
    // The packs still missing for the scenes that play leads to from scene
    // `index` (its `leadsTo` in the scene list), those of the first one
    // first: what to fetch while the player is on scene `index`.
    std::vector<int> ahead(const std::vector<engine::SceneListEntry>& list, int index);

private:
    std::filesystem::path dir_;
    std::optional<std::map<int, std::vector<int>>> needs_;
    std::set<int> complete_;
};

// The marker file of pack `index` (the last file the pack writes).
std::filesystem::path packMarker(const std::filesystem::path& assetsDir, int index);

}  // namespace app
