// What the read-ahead finds in scene files: every string value of a scene and
// of the blocks it takes in, once each, and nothing of a file that does not
// parse; scanned once however often it is asked for.
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/scene_strings.h"

namespace {

struct ScenesFolder : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("jf-scene-strings-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir / "blocks"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& name, const char* json) { std::ofstream(dir / name) << json; }
};

using Strings = std::vector<std::string>;

TEST_F(ScenesFolder, ASceneHoldsItsOwnStringsAndThoseOfItsBlocks) {
    write("blocks/next.json", R"({"objects": [{"name": "next", "sprite": {"image": "btn_next"}}], "blocks": ["loop"]})");
    write("blocks/loop.json", R"({"objects": [{"name": "loop", "sprite": {"image": "apple"}}], "blocks": ["next"]})");
    write("blocks/broken.json", R"({"objects": [{"name": "lost", "sprite": {"image": "pear"})");
    struct Case {
        const char* what;
        const char* scene;
        Strings strings;
    };
    const Case cases[] = {
        {"values only, each once, in file order, numbers and keys left out",
         R"({"objects": [{"name": "apple", "sprite": {"image": "apple", "scale": 2}}, {"name": "bg", "on": true}]})",
         {"apple", "bg"}},
        {"the blocks' strings follow, a block naming another (or itself again) read once",
         R"({"blocks": ["next"], "objects": [{"name": "bg"}]})",
         {"next", "bg", "btn_next", "loop", "apple"}},
        {"a block that does not parse or is missing adds nothing",
         R"({"blocks": ["broken", "nowhere"], "objects": [{"name": "bg"}]})",
         {"broken", "nowhere", "bg"}},
        {"a nested \"blocks\" is a value like any other", R"({"objects": [{"name": "x", "blocks": ["next"]}]})",
         {"x", "next"}},
        {"a scene that does not parse holds nothing, not what came before the fault",
         R"({"objects": [{"name": "apple"}, )", {}},
    };
    for (const Case& c : cases) {
        write("scene.json", c.scene);
        EXPECT_EQ(engine::stringsInScene(dir / "scene.json"), c.strings) << c.what;
    }
    EXPECT_TRUE(engine::stringsInScene(dir / "nowhere.json").empty());
}

TEST_F(ScenesFolder, EachFileIsScannedOnce) {
    write("a.json", R"({"objects": [{"name": "a"}]})");
    engine::SceneStrings strings;
    engine::SceneStrings::Strings first = strings.of(dir / "a.json");
    EXPECT_EQ(*first, Strings{"a"});
    // Asked again after the file changed: what was scanned stands, the very same list.
    write("a.json", R"({"objects": [{"name": "changed"}]})");
    EXPECT_EQ(strings.of(dir / "a.json"), first);
}

}  // namespace
