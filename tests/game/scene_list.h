// The build indices of every built scene, read from the scene list, so a
// test over them covers a new scene as soon as it is listed.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace stagetest {

inline std::vector<int> builtScenes() {
    std::ifstream in(std::string(JF_SOURCE_ASSETS) + "/scenes/list.json");
    nlohmann::json list = nlohmann::json::parse(in);
    std::vector<int> out;
    for (const auto& s : list["scenes"])
        if (!s.value("file", "").empty()) out.push_back(s["index"].get<int>());
    return out;
}

}  // namespace stagetest
