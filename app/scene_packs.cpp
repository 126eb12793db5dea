/*
 * Answers which asset packs a scene still waits for, from a table of needs and marker files on
 * disk. missing() loads the table on its first call and remembers packs found complete; ahead()
 * asks it for each scene that the given one leads to.
 */
#include "app/scene_packs.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/files.h"

namespace app {

std::filesystem::path packMarker(const std::filesystem::path& assetsDir, int index) {
    return assetsDir / "packs" / (std::to_string(index) + ".ready");
}

std::vector<int> ScenePacks::missing(int index) {
    if (!needs_) {
        // Set before reading, so that a missing file counts as an empty table and is not tried
        // again.
        needs_.emplace();
        std::string text;
        try {
            text = engine::readFile(dir_ / "packs" / "needs.json");
        } catch (const engine::FileError&) {
            return {};
        }
        // With exceptions off, bad JSON gives a value that is not an object, and the table stays
        // empty.
        const nlohmann::json needs = nlohmann::json::parse(text, nullptr, false);
        if (needs.is_object())
            for (const auto& [key, packs] : needs.items()) {
                int scene = 0;
                const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), scene);
                // Keys must be whole numbers: "4a" is skipped.
                if (error != std::errc() || end != key.data() + key.size() || !packs.is_array()) continue;
                std::vector<int>& list = (*needs_)[scene];
                for (const nlohmann::json& pack : packs)
                    if (pack.is_number_integer()) list.push_back(pack.get<int>());
            }
    }
    std::vector<int> missing;
    auto it = needs_->find(index);
    if (it == needs_->end()) return missing;
    for (int pack : it->second) {
        // Known packs skip the disk check.
        if (complete_.contains(pack)) continue;
        if (std::filesystem::exists(packMarker(dir_, pack))) complete_.insert(pack);
        else missing.push_back(pack);
    }
    return missing;
}

std::vector<int> ScenePacks::ahead(const std::vector<engine::SceneListEntry>& list, int index) {
    std::vector<int> ahead;
    auto entry = std::find_if(list.begin(), list.end(), [index](const engine::SceneListEntry& e) { return e.index == index; });
    if (entry == list.end()) return ahead;
    // Next scenes needing packs 1, 4 and 4, 5 give 1, 4, 5.
    for (int next : entry->leadsTo)
        for (int pack : missing(next))
            if (std::find(ahead.begin(), ahead.end(), pack) == ahead.end()) ahead.push_back(pack);
    return ahead;
}

}  // namespace app
