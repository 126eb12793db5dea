// The browser's load gate: a scene waits for exactly the packs that hold its files.
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/scene_packs.h"

namespace {

// Walks one temporary folder through a growing set of arrived packs and asks after each whether a
// scene may load. Markers stay from row to row, so the order of the cases matters: scene 10 needs
// packs 9 and 10, is refused when 10 is in, and passes once 9 follows.
TEST(ScenePacks, ASceneWaitsForThePacksThatHoldItsFiles) {
    const auto dir = std::filesystem::temp_directory_path() / ("jf-packs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "packs");
    EXPECT_TRUE(app::scenePacksReady(dir, 4)) << "no needs file: the desktop's assets are all there";
    std::ofstream(dir / "packs" / "needs.json") << R"({"1": [1], "4": [1, 4], "10": [9, 10]})";
    auto arrive = [&](int pack) { std::ofstream(app::packMarker(dir, pack)) << ""; };

    struct Case {
        int arrived;  // 0: nothing yet
        int scene;
        bool ready;
    } cases[] = {
        {0, 11, true}, {0, 0, true}, {0, 1, false}, {0, 4, false}, {1, 1, true},
        {1, 4, false}, {4, 4, true}, {4, 10, false}, {10, 10, false}, {9, 10, true},
    };
    for (const Case& c : cases) {
        // Scenes 11 and 0 have no entry in needs.json, so they are ready before anything arrives.
        if (c.arrived) arrive(c.arrived);
        EXPECT_EQ(app::scenePacksReady(dir, c.scene), c.ready) << "scene " << c.scene << " after pack " << c.arrived;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
