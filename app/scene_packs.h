// The browser build's assets come in packs: one with everything the splash
// and the menu need (and the lists and scene files), then one per later scene,
// fetched while the earlier scenes play. A pack is complete once its marker
// file exists; a scene may load once every pack that holds one of its files
// is complete. The desktop has no packs: every scene may load at once.
//
//   engine.setLoadGate([dir](int index) { return app::missingPacks(dir, index).empty(); });
#pragma once

#include <filesystem>
#include <vector>

#include "engine/data/scene_loader.h"

namespace app {

// The packs scene `index` needs that are not complete yet, in pack order. The
// needs are `packs/needs.json` in the assets folder ({"4": [1, 4], ...}: scene
// -> packs); a scene not listed, or no such file, needs none.
std::vector<int> missingPacks(const std::filesystem::path& assetsDir, int index);

// The packs still missing for the scenes that play leads to from scene `index`
// (its `leadsTo` in the scene list), those of the first one first: what to
// fetch while the player is on scene `index`.
std::vector<int> packsAhead(const std::filesystem::path& assetsDir, const std::vector<engine::SceneListEntry>& list,
                            int index);

// The marker file of pack `index` (the last file the pack writes).
std::filesystem::path packMarker(const std::filesystem::path& assetsDir, int index);

}  // namespace app
