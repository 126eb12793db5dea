#include "app/scene_packs.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/files.h"

namespace app {

std::filesystem::path packMarker(const std::filesystem::path& assetsDir, int index) {
    return assetsDir / "packs" / (std::to_string(index) + ".ready");
}

std::vector<int> missingPacks(const std::filesystem::path& assetsDir, int index) {
    std::vector<int> missing;
    std::string text;
    try {
        text = engine::readFile(assetsDir / "packs" / "needs.json");
    } catch (const engine::FileError&) {
        return missing;
    }
    const nlohmann::json needs = nlohmann::json::parse(text, nullptr, false);
    const std::string key = std::to_string(index);
    if (!needs.is_object() || !needs.contains(key) || !needs[key].is_array()) return missing;
    for (const nlohmann::json& pack : needs[key])
        if (pack.is_number_integer() && !std::filesystem::exists(packMarker(assetsDir, pack.get<int>())))
            missing.push_back(pack.get<int>());
    return missing;
}

std::vector<int> packsAhead(const std::filesystem::path& assetsDir, const std::vector<engine::SceneListEntry>& list,
                            int index) {
    std::vector<int> ahead;
    auto entry = std::find_if(list.begin(), list.end(), [index](const engine::SceneListEntry& e) { return e.index == index; });
    if (entry == list.end()) return ahead;
    for (int next : entry->leadsTo)
        for (int pack : missingPacks(assetsDir, next))
            if (std::find(ahead.begin(), ahead.end(), pack) == ahead.end()) ahead.push_back(pack);
    return ahead;
}

}  // namespace app
