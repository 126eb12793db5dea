#include "engine/data/read_ahead.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/data/files.h"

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
    if (second && second != first) out.push_back(second);
    return out;
}

std::vector<std::string> namesInScene(const std::filesystem::path& file,
                                      const std::function<bool(const std::string&)>& wanted) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    std::vector<std::filesystem::path> files{file};
    std::unordered_set<std::string> read;
    while (!files.empty()) {
        std::filesystem::path next = files.back();
        files.pop_back();
        if (!read.insert(next.string()).second) continue;
        std::string text;
        try {
            text = readFile(next);
        } catch (const FileError&) {
            continue;
        }
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        // A scene's shared blocks (scenes/blocks/NAME.json) bring their own names.
        if (doc.is_object() && doc.contains("blocks") && doc["blocks"].is_array())
            for (const nlohmann::json& block : doc["blocks"])
                if (block.is_string())
                    files.push_back(file.parent_path() / "blocks" / (block.get<std::string>() + ".json"));
        std::vector<const nlohmann::json*> open{&doc};
        while (!open.empty()) {
            const nlohmann::json* j = open.back();
            open.pop_back();
            if (j->is_string()) {
                const std::string& s = j->get_ref<const std::string&>();
                if (!seen.contains(s) && wanted(s)) seen.insert(s), out.push_back(s);
            } else if (j->is_structured()) {
                for (const nlohmann::json& child : *j) open.push_back(&child);
            }
        }
    }
    return out;
}

}  // namespace engine
