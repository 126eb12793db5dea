/*
 * Checks how the catalogue of images and sounds is loaded from an assets folder, either by
 * scanning source drawings and recipes or by reading built JSON catalogues. Most tests write a
 * small folder of their own, load it and look entries up by name; the last loads the game's source
 * assets. Bad input is covered by a table in which each case must make the load throw, with a
 * message that names the file and the fault.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/data/catalogue.h"

namespace {

namespace fs = std::filesystem;

// A throw-away assets folder with the given files (path -> contents).
class AssetsDir {
public:
    // The process id separates test processes and the serial number separates folders within one
    // process, so two of these objects can be alive at once without sharing files.
    explicit AssetsDir(const std::vector<std::pair<std::string, std::string>>& files) {
        static int serial = 0;
        dir_ = fs::temp_directory_path() / ("jf-cat-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // Paths may be nested, so the parent folders are made first. The stream is a temporary
        // that closes at the end of its statement, which puts the text on disk before a test loads
        // the folder.
        for (const auto& [path, text] : files) {
            fs::create_directories((dir_ / path).parent_path());
            std::ofstream(dir_ / path) << text;
        }
    }
    ~AssetsDir() { fs::remove_all(dir_); }
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

// The XML declaration and the comment stand before the root on purpose of the format: a reader has
// to get past both to find the attributes. The attributes are passed in whole, so a case can leave
// one out or spoil it.
std::string svg(const std::string& attributes) {
    return "<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes +
           "><rect width=\"10\" height=\"10\"/></svg>\n";
}

TEST(Catalogue, ScansTheSourceTreeWhenNothingIsBuilt) {
    // The drawings vary what a reader must accept: lengths with and without px, and single as well
    // as double quotes. Images are looked up by file name without folder or extension, so
    // art/menu/btn_play.svg is "btn_play".
    AssetsDir dir({{"art/common/apple.svg", svg("width=\"225\" height=\"112.5px\" data-pivot=\"0.5 0.1\"")},
                   {"art/menu/btn_play.svg", svg("height='90' width='90'")},
                   {"audio/effects/pick.sox", "synth 0.1 sine 440\n"},
                   {"audio/voice/voice_select.txt", "Pick the fruit!\n"},
                   {"audio/music/music_loop.notes", "C4 1\n"},
                   {"audio/README.md", "not a sound\n"}});
    engine::Catalogue cat = engine::Catalogue::load(dir.path());
    const engine::ImageInfo* apple = cat.image("apple");
    ASSERT_NE(apple, nullptr);
    EXPECT_FLOAT_EQ(apple->size.x, 2.0f);  // 225 px / 112.5
    EXPECT_FLOAT_EQ(apple->size.y, 1.0f);
    EXPECT_FLOAT_EQ(apple->pivot.y, 0.1f);
    ASSERT_NE(cat.image("btn_play"), nullptr);
    EXPECT_FLOAT_EQ(cat.image("btn_play")->pivot.x, 0.5f);  // default: the centre
    EXPECT_EQ(cat.image("palette"), nullptr);
    for (const char* s : {"pick", "voice_select", "music_loop"}) EXPECT_TRUE(cat.hasSound(s)) << s;
    EXPECT_FALSE(cat.hasSound("README"));
    // The recipe is pick.sox, but the entry names the .ogg clip, which does not exist in this
    // folder: the scan does not need the built sound.
    EXPECT_EQ(cat.sound("pick")->file, "pick.ogg");
    // The recipe's folder is the clip's category.
    EXPECT_EQ(cat.sound("pick")->category, engine::SoundCategory::Effects);
    EXPECT_EQ(cat.sound("voice_select")->category, engine::SoundCategory::Voice);
    EXPECT_EQ(cat.sound("music_loop")->category, engine::SoundCategory::Music);
}

TEST(Catalogue, BuiltCataloguesWinOverSources) {
    // Each half of the folder holds a built catalogue and a source file it does not list. The pear
    // drawing and the drop recipe must stay unknown, which shows that a catalogue replaces the
    // scan rather than adding to it.
    AssetsDir dir({{"art/catalogue.json", R"({"images":{"apple":{"size":[0.6,0.5],"pivot":[0.5,0]}}})"},
                   {"art/common/pear.svg", svg("width=\"10\" height=\"10\"")},
                   {"audio/sounds.json", R"({"sounds":{"pick":"pick.ogg","tapSound":"click.ogg","click":"click.ogg"},
                        "clips":{"pick":{"category":"effects","gain":-3},"click":{"category":"interface","gain":2.5}}})"},
                   {"audio/effects/drop.sox", "synth 0.1 sine 220\n"}});
    engine::Catalogue cat = engine::Catalogue::load(dir.path());
    ASSERT_NE(cat.image("apple"), nullptr);
    // Sizes in the built catalogue are already in world units: 0.5 comes back as 0.5, without the
    // division by 112.5 that a drawing's pixels get.
    EXPECT_FLOAT_EQ(cat.image("apple")->size.y, 0.5f);
    EXPECT_EQ(cat.image("pear"), nullptr);
    EXPECT_TRUE(cat.hasSound("pick"));
    EXPECT_FALSE(cat.hasSound("drop"));
    // An alias has its clip's category and gain.
    ASSERT_NE(cat.sound("tapSound"), nullptr);
    // The alias is resolved through its file: tapSound names click.ogg, whose name without
    // extension is the key "click" in clips, and that entry gives the interface category and the
    // gain of 2.5.
    EXPECT_EQ(cat.sound("tapSound")->file, "click.ogg");
    EXPECT_EQ(cat.sound("tapSound")->category, engine::SoundCategory::Interface);
    EXPECT_FLOAT_EQ(cat.sound("tapSound")->gainDb, 2.5f);
    EXPECT_FLOAT_EQ(cat.sound("pick")->gainDb, -3);
}

TEST(Catalogue, BadEntriesNameTheFileAndWhatIsWrong) {
    // Both file and said are matched as parts of the message, so a case need not spell out the
    // whole text. The doubled sound uses "a." because the message may name either a.sox or a.txt.
    struct Case { const char* what; std::vector<std::pair<std::string, std::string>> files; std::string file, said; };
    // Some values are well formed but unusable: 1e300 is a positive number in JSON yet too large
    // for a float, and a height of 0 or a pivot of 2 parses but lies out of range.
    const Case cases[] = {
        {"no width", {{"art/a.svg", svg("height=\"10\"")}}, "a.svg", "the root has no width"},
        {"width not a length", {{"art/a.svg", svg("width=\"10em\" height=\"10\"")}}, "a.svg", "is not a positive length in px"},
        {"zero height", {{"art/a.svg", svg("width=\"10\" height=\"0\"")}}, "a.svg", "is not a positive length in px"},
        {"pivot out of range", {{"art/a.svg", svg("width=\"10\" height=\"10\" data-pivot=\"0.5 2\"")}}, "a.svg", "must be two numbers from 0 to 1"},
        {"pivot of one number", {{"art/a.svg", svg("width=\"10\" height=\"10\" data-pivot=\"0.5\"")}}, "a.svg", "must be two numbers from 0 to 1"},
        {"not an svg", {{"art/a.svg", "<html><body/></html>"}}, "a.svg", "the root element is not <svg>"},
        {"empty file", {{"art/a.svg", ""}}, "a.svg", "has no <svg> root"},
        {"name used twice", {{"art/x/a.svg", svg("width=\"1\" height=\"1\"")}, {"art/y/a.svg", svg("width=\"1\" height=\"1\"")}}, "a.svg", "is used twice"},
        {"sound used twice", {{"audio/effects/a.sox", "x"}, {"audio/voice/a.txt", "x"}}, "a.", "sound name \"a\" is used twice"},
        {"catalogue not JSON", {{"art/catalogue.json", "{"}}, "catalogue.json", "not valid JSON"},
        {"catalogue without images", {{"art/catalogue.json", "{}"}}, "catalogue.json", "needs an object \"images\""},
        {"negative size", {{"art/catalogue.json", R"({"images":{"a":{"size":[-1,1]}}})"}}, "catalogue.json", "images.a.size: needs two positive numbers"},
        {"huge size", {{"art/catalogue.json", R"({"images":{"a":{"size":[1e300,1]}}})"}}, "catalogue.json", "images.a.size: needs two positive numbers"},
        {"sound without file", {{"audio/sounds.json", R"({"sounds":{"pick":3}})"}}, "sounds.json", "sounds.pick: needs a file name"},
        {"clip not listed", {{"audio/sounds.json", R"({"sounds":{"tapSound":"click.ogg"},"clips":{}})"}}, "sounds.json", "sounds.tapSound: its clip \"click\" has no entry"},
        {"unknown category", {{"audio/sounds.json", R"({"sounds":{"a":"a.ogg"},"clips":{"a":{"category":"noise","gain":0}}})"}}, "sounds.json", "clips.a.category: needs music, voice, effects or interface"},
        {"gain out of range", {{"audio/sounds.json", R"({"sounds":{"a":"a.ogg"},"clips":{"a":{"category":"voice","gain":90}}})"}}, "sounds.json", "clips.a.gain: needs decibels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder lives for one pass of the loop, so the files of one case cannot spoil the
        // next.
        AssetsDir dir(c.files);
        try {
            // A load that returns is the failure here, and the line after it records that.
            // ADD_FAILURE does not throw, so the handler below sees only what the load threw.
            engine::Catalogue::load(dir.path());
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            std::string m = e.what();
            EXPECT_NE(m.find(c.file), std::string::npos) << m;
            EXPECT_NE(m.find(c.said), std::string::npos) << m;
        }
    }
}

// The game's own art and sound recipes, as the tests read them.
TEST(Catalogue, TheSourceAssetsScanCleanly) {
    engine::Catalogue cat = engine::Catalogue::load(JF_SOURCE_ASSETS);
    // Without these two checks an empty catalogue would pass, since the loop below would have
    // nothing to look at.
    EXPECT_FALSE(cat.images().empty());
    EXPECT_FALSE(cat.sounds().empty());
    for (const auto& [name, info] : cat.images()) {
        EXPECT_GT(info.size.x, 0) << name;
        EXPECT_GT(info.size.y, 0) << name;
    }
}

}  // namespace
