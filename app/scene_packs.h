// The browser build's assets come in packs: one with everything the splash
// and the menu need (and the lists and scene files), then one per later scene,
// fetched in order while the earlier scenes play. A pack is complete once its
// marker file exists; a scene may load once every pack that holds one of its
// files is complete. The desktop has no packs: every scene may load at once.
//
//   engine.setLoadGate([dir](int index) { return app::scenePacksReady(dir, index); });
#pragma once

#include <filesystem>

namespace app {

// True when every pack scene `index` needs is complete. The needs are
// `packs/needs.json` in the assets folder ({"4": [1, 4], ...}: scene -> packs);
// a scene not listed, or no such file, needs none.
bool scenePacksReady(const std::filesystem::path& assetsDir, int index);

// The marker file of pack `index` (the last file the pack writes).
std::filesystem::path packMarker(const std::filesystem::path& assetsDir, int index);

}  // namespace app
