// The browser's load gate and read-ahead: a scene waits for exactly the packs
// that hold its files, and the player's next scenes name the packs to fetch.
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/scene_packs.h"

namespace {

// The process id in the path keeps test processes that run at the same time apart. Tests in one
// process reuse the same path, so TearDown must clear it or one test's markers would show up in
// the next.
struct PacksFolder : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("jf-packs-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir / "packs"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void needs(const char* json) { std::ofstream(dir / "packs" / "needs.json") << json; }
    void arrive(int pack) { std::ofstream(app::packMarker(dir, pack)) << ""; }
};

TEST_F(PacksFolder, ASceneWaitsForThePacksThatHoldItsFiles) {
    EXPECT_TRUE(app::ScenePacks(dir).missing(4).empty()) << "no needs file: the desktop's assets are all there";
    // Key "x" is no scene number and scene 3 has a string where a list belongs. The good entries
    // must still be read, and scene 3 then waits for nothing.
    needs(R"({"1": [1], "4": [1, 4], "10": [9, 10], "x": [2], "3": "4"})");
    app::ScenePacks packs(dir);

    struct Case {
        int arrived;  // 0: nothing yet
        int scene;
        std::vector<int> missing;
    } cases[] = {
        {0, 11, {}},  {0, 0, {}},     {0, 3, {}},    {0, 1, {1}},   {0, 4, {1, 4}}, {1, 1, {}},
        {1, 4, {4}},  {4, 4, {}},     {4, 10, {9, 10}}, {10, 10, {9}}, {9, 10, {}},
    };
    // Markers pile up from case to case and packs is built before the first one, so the order of
    // the cases matters: with packs 1 and 4 there, scene 10 still lacks 9 and 10, and pack 10
    // alone leaves 9.
    for (const Case& c : cases) {
        if (c.arrived) arrive(c.arrived);
        EXPECT_EQ(packs.missing(c.scene), c.missing) << "scene " << c.scene << " after pack " << c.arrived;
    }
}

TEST_F(PacksFolder, AheadOfASceneArePacksOfTheScenesItLeadsTo) {
    needs(R"({"1": [1], "2": [1, 2], "10": [9, 10]})");
    app::ScenePacks packs(dir);
    const std::vector<engine::SceneListEntry> list = {
        {0, "splash.json", {11}}, {1, "a.json", {2}}, {2, "b.json", {3}}, {10, "end.json", {11, 1}}, {11, "menu.json", {1}},
    };
    // Scene 0 leads to 11, which has no entry in the needs. Scene 11 leads on to 1, which needs
    // pack 1, yet nothing is named: the look ahead goes one step only.
    EXPECT_TRUE(packs.ahead(list, 0).empty()) << "the menu is in the first pack";
    EXPECT_EQ(packs.ahead(list, 11), std::vector<int>{1});
    EXPECT_EQ(packs.ahead(list, 1), (std::vector<int>{1, 2})) << "each pack once, the next scene's first";
    arrive(1);
    EXPECT_EQ(packs.ahead(list, 1), std::vector<int>{2});
    EXPECT_TRUE(packs.ahead(list, 10).empty()) << "home and replay: their packs are here";
    EXPECT_TRUE(packs.ahead(list, 7).empty()) << "a scene not in the list leads nowhere";
}

}  // namespace
