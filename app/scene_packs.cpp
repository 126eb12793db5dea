#include "app/scene_packs.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/files.h"

namespace app {

std::filesystem::path packMarker(const std::filesystem::path& assetsDir, int index) {
    return assetsDir / "packs" / (std::to_string(index) + ".ready");
}

bool scenePacksReady(const std::filesystem::path& assetsDir, int index) {
    std::string text;
    try {
        text = engine::readFile(assetsDir / "packs" / "needs.json");
    } catch (const engine::FileError&) {
        return true;
    }
    const nlohmann::json needs = nlohmann::json::parse(text, nullptr, false);
    const std::string key = std::to_string(index);
    if (!needs.is_object() || !needs.contains(key) || !needs[key].is_array()) return true;
    for (const nlohmann::json& pack : needs[key])
        if (pack.is_number_integer() && !std::filesystem::exists(packMarker(assetsDir, pack.get<int>()))) return false;
    return true;
}

}  // namespace app
