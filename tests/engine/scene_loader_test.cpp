/*
 * Runs scene files through the loader and checks both what gets built and what is said when a file
 * is refused. Good scenes are loaded through the headless harness and inspected object by object;
 * faulty texts go straight to buildScene, whose SceneError message is searched for the file,
 * object and field. Later tests cover scenes parsed ahead of their load, capped particle emitters,
 * shared blocks and the scene list. Tests that need files of their own write them to a temporary
 * folder named after the process id, so that test processes running side by side do not share one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/engine/loader_fixture.h"

namespace {

using engine::Object;
using engine::Vec3;

// Compares axis by axis so that a failure names the axis. The tolerance absorbs float rounding
// from combining parent and child transforms.
void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
    EXPECT_NEAR(got.z, want.z, 1e-4);
}

// Each test gets a new harness, since gtest constructs the fixture anew for every test. No test
// here relies on a scene being loaded beforehand: those that need one call loadScene themselves,
// while errorOf builds into a scene apart from the harness's current one.
class SceneLoader : public ::testing::Test {
protected:
    headless::Harness h{fixture::config()};

    // The loader's message for `text` built as scene 0 of file "broken.json"; empty if it loads.
    std::string errorOf(const std::string& text) {
        // A local scene with build index 0, so a text that is meant to load must say "index": 0.
        // It ends with the call, and a build that stopped halfway leaves no scene behind for the
        // next case.
        engine::Scene scene(h.engine(), 0, "");
        try {
            engine::buildScene(h.engine(), scene, text, "broken.json");
        } catch (const engine::SceneError& e) {
            // Only SceneError counts as a refusal. Any other exception passes through and fails
            // the test, so a crash of another kind cannot pass for a proper message.
            return e.what();
        }
        return {};
    }
};

TEST_F(SceneLoader, BuildsHierarchyTransformsAndParts) {
    ASSERT_TRUE(h.errors().empty()) << h.errors().front();
    // The list may be empty even when the load fails, and front() on an empty vector is undefined,
    // hence the check before it is printed.
    ASSERT_TRUE(h.loadScene(0)) << (h.errors().empty() ? "" : h.errors().front());
    engine::Scene& s = h.scene();
    EXPECT_EQ(s.scriptName(), "TestStage");

    Object& basket = s.find("basketApple");
    expectNear(basket.position(), {-3, -1, 0});
    expectNear(basket.localScale(), {2, 2, 1});  // two numbers: z = 1 for scale
    // Pointers are asserted, not merely expected, before they are followed: a part the loader
    // failed to make then ends this test instead of crashing the whole run.
    ASSERT_NE(basket.collider(), nullptr);
    EXPECT_TRUE(basket.collider()->solid());
    EXPECT_FLOAT_EQ(basket.collider()->size().x, 2.0f);  // defaults to the image size
    EXPECT_FLOAT_EQ(basket.collider()->size().y, 1.2f);

    Object& apple1 = s.find("apple1");
    EXPECT_EQ(apple1.parent(), &basket);
    expectNear(apple1.localPosition(), {0.5f, 0.25f, 1});
    // The parent's scale applies to the child's offset before the parent's position is added: x =
    // -3 + 2 * 0.5 = -2, y = -1 + 2 * 0.25 = -0.5, and z = 0 + 1 * 1 = 1.
    expectNear(apple1.position(), {-2, -0.5f, 1});
    EXPECT_FLOAT_EQ(apple1.localEuler().z, 30);
    ASSERT_NE(apple1.sprite(), nullptr);
    EXPECT_EQ(apple1.sprite()->order(), 2);
    EXPECT_FLOAT_EQ(apple1.sprite()->colour().a, 0.5f);
    EXPECT_TRUE(apple1.sprite()->flipX());
    EXPECT_FLOAT_EQ(apple1.collider()->size().x, 0.5f);
    EXPECT_FLOAT_EQ(apple1.collider()->offset().y, 0.1f);

    // A "parent" given by name: the position in the file is local to it.
    Object& apple2 = s.find("apple2");
    EXPECT_EQ(apple2.parent(), &basket);
    // Under the basket at (-3, -1) with scale 2, this world position means a local one of (1, 0):
    // -3 + 2 * 1 = -1. Linking by name must therefore give the same transform rules as nesting
    // does.
    expectNear(apple2.position(), {-1, -1, 0});
    EXPECT_EQ(s.findWithTag("apples").size(), 2u);

    Object& next = s.find("nextButton");
    EXPECT_FALSE(next.activeSelf());
    EXPECT_TRUE(s.find("nextGlow").activeSelf());
    // Its own flag is on and it is still inactive in the hierarchy, so the two answers have to be
    // kept apart: switching an object off must not overwrite the flags of those below it.
    EXPECT_FALSE(s.find("nextGlow").activeInHierarchy());

    ASSERT_NE(s.find("star3").button(), nullptr);
    const engine::ButtonDef& star = s.find("star3").button()->def();
    // The argument and target are kept in the definition until a tap uses them; the tap test below
    // relies on this 3 arriving at the rating script, and on the button starting out disabled.
    EXPECT_EQ(star.arg, 3);
    EXPECT_EQ(star.target, "rating");
    EXPECT_FALSE(star.enabled);

    EXPECT_EQ(s.path("path1").size(), 3u);
    EXPECT_NE(s.find("vexelCamera").camera(), nullptr);
    EXPECT_TRUE(s.find("music").keptAcrossLoads());

    ASSERT_NE(s.find("sparkles").particles(), nullptr);
    const engine::ParticleDef& p = s.find("sparkles").particles()->def();
    EXPECT_EQ(p.image, "particle_star");
    EXPECT_EQ(p.burst, 5);
    EXPECT_FLOAT_EQ(p.lifetimeMin, 0.5f);
    EXPECT_FLOAT_EQ(p.colours.at(0).g, 0.8f);
    EXPECT_FLOAT_EQ(p.area.x, 1.0f);
    ASSERT_NE(s.find("walker").animator(), nullptr);
    EXPECT_EQ(s.find("walker").animator()->def().defaultClip, "walk");  // the only clip
    // Loading alone must start the music: no frame is stepped and no operation is called in this
    // test before the trace is searched.
    EXPECT_TRUE(h.saw("sound", {{"name", "music"}, {"action", "play"}}));
}

// A sprite drawn at twice the density inside a parent scaled by 2 looks as
// the image at scale 1, while a collider sized in its own units doubles: a
// button's finger target grows and its art stays as it was.
TEST_F(SceneLoader, ASpriteDrawnDenserInAScaledParentLooksAsAtScaleOne) {
    // The numbers: 225 is twice the default density, so "dense" is half as large in its own units,
    // and the pad's scale of 2 brings it back to the size of "plain". With no position of its own
    // it sits at the pad's (1, -1), which is also where "plain" is, so the corners can be compared
    // directly.
    engine::Scene scene(h.engine(), 0, "");
    engine::buildScene(h.engine(), scene, R"({"index":0,"objects":[
        {"name":"plain","position":[1,-1],"sprite":{"image":"apple"},"collider":{}},
        {"name":"pad","position":[1,-1],"scale":[2,2],"children":[
            {"name":"dense","sprite":{"image":"apple","pixelsPerUnit":225},"collider":{}},
            {"name":"sized","sprite":{"image":"apple","pixelsPerUnit":225},"collider":{"size":[1,1]}}]}]})",
                       "dense.json");
    engine::Object &plain = scene.find("plain"), &dense = scene.find("dense");
    EXPECT_FLOAT_EQ(plain.sprite()->pixelsPerUnit(), engine::kPixelsPerUnit);
    // At the default density a sprite's size is exactly the image's size in units, which makes
    // "plain" the yardstick for the others.
    EXPECT_EQ(plain.sprite()->size(), plain.sprite()->image().size);
    engine::Rect a = plain.sprite()->bounds(), b = dense.sprite()->bounds();
    // Checking both corners covers position and size at once; equal sizes alone would miss a
    // shifted sprite.
    for (auto [got, want] : {std::pair{b.min, a.min}, std::pair{b.max, a.max}}) {
        EXPECT_NEAR(got.x, want.x, 1e-5);
        EXPECT_NEAR(got.y, want.y, 1e-5);
    }
    // A collider of no size takes the sprite's, in its own units: the same box on screen.
    EXPECT_NEAR(dense.collider()->size().x, plain.collider()->size().x / 2, 1e-6);
    // The collider's own width is half of the plain one, and the scale of 2 is applied once when
    // going to world units: w / 2 * 2 = w.
    EXPECT_NEAR(dense.collider()->worldBounds().size().x, plain.collider()->worldBounds().size().x, 1e-5);
    // An explicit size ignores the sprite's density: 1 unit times the pad's scale gives 2.
    EXPECT_NEAR(scene.find("sized").collider()->worldBounds().size().y, 2, 1e-5);
}

TEST_F(SceneLoader, SetsComponentFieldsAndAttachesTheSceneScript) {
    ASSERT_TRUE(h.loadScene(0));
    engine::Scene& s = h.scene();
    // No object of the script's name in the file: one is made to carry it.
    ASSERT_NE(s.find("TestStage").getComponent<fixture::TestStage>(), nullptr);

    auto* rating = s.find("rating").getComponent<fixture::TestRating>();
    ASSERT_NE(rating, nullptr);
    // The values are variants, so these reads check the kind as well as the value: std::get throws
    // when another alternative is held, and at() throws when the field was not set. A count stored
    // as a double would fail here even if it equalled 4.
    auto& f = rating->fields;
    // Compared by address: the name in the file must have been resolved to the very object in this
    // scene, not to a copy or to the bare text.
    EXPECT_EQ(std::get<engine::ObjectRef>(f.at("menu")).get(), &s.find("nextButton"));
    EXPECT_EQ(std::get<int>(f.at("count")), 4);
    EXPECT_DOUBLE_EQ(std::get<double>(f.at("speed")), 2.5);
    EXPECT_EQ(std::get<std::string>(f.at("host")), "store.example.com");
    EXPECT_EQ(std::get<bool>(f.at("childDirected")), true);
    EXPECT_EQ(std::get<std::string>(f.at("label")), "hello");
    EXPECT_TRUE(std::get<bool>(f.at("loud")));
}

TEST_F(SceneLoader, ButtonsReachTheirOperationsByRealTaps) {
    ASSERT_TRUE(h.loadScene(0));
    auto* stage = h.scene().find("TestStage").getComponent<fixture::TestStage>();
    // The file leaves this button inactive, so it is switched on first for the tap to reach it.
    h.scene().find("nextButton").setActive(true);
    EXPECT_TRUE(h.tap("nextButton"));
    EXPECT_EQ(stage->taps, 1);

    auto* rating = h.scene().find("rating").getComponent<fixture::TestRating>();
    h.tap("star3");  // disabled: ignored
    EXPECT_EQ(rating->star, 0);
    // The same tap is repeated with just this flag changed, which shows that the flag alone held
    // it back. The 3 that then arrives is the button's "arg" from the file.
    h.scene().find("star3").button()->setEnabled(true);
    h.tap("star3");
    EXPECT_EQ(rating->star, 3);
}

TEST_F(SceneLoader, BadScenesAreReportedAndTheCurrentSceneStays) {
    ASSERT_TRUE(h.loadScene(0));
    struct Case { int index; std::vector<std::string> said; };
    // The cases fail at different stages: scene 2 is read but names an unknown image, 3 and 7 have
    // nothing to build from, and 4 points to a file that cannot be read. Each must end the same
    // way, with scene 0 still current.
    const Case cases[] = {
        {2, {"broken.json", "object \"apple1\" (objects[0])", "sprite.image", "unknown image \"pear\""}},
        {3, {"scene 3 is not built"}},
        {4, {"missing.json", "cannot be read"}},
        {7, {"scene 7 is not built"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Errors add up over the harness's life. Counting from this mark lets each case see its
        // own, and demand exactly one.
        std::size_t mark = h.mark();
        EXPECT_FALSE(h.loadScene(c.index));
        EXPECT_EQ(h.scene().index(), 0);
        ASSERT_EQ(h.errors(mark).size(), 1u);
        for (const std::string& part : c.said) EXPECT_NE(h.errors(mark).front().find(part), std::string::npos) << h.errors(mark).front();
    }
}

TEST_F(SceneLoader, KeptObjectsMoveIntoTheNextScene) {
    ASSERT_TRUE(h.loadScene(0));
    ASSERT_TRUE(h.loadScene(1));
    EXPECT_NE(h.scene().tryFind("music"), nullptr);
    // tryFind is used here because absence is an expected answer, given as null. The floor check
    // then shows that the new scene's own objects were built beside the kept one.
    EXPECT_EQ(h.scene().tryFind("apple1"), nullptr);
    EXPECT_NE(h.scene().tryFind("floor"), nullptr);
}

// A host with time between frames parses the next scene's file ahead; the
// load then builds from that, and a file that does not load fails as it would.
TEST(SceneParsedAhead, LoadsAsTheFileReadAtItsLoadAndFailsTheSame) {
    // The test rewrites a scene file, so it works on a copy and leaves the shared assets as they
    // are. Clearing the folder first removes leftovers of an earlier process that had the same id.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("jf-ahead-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(fixture::assetsDir(), dir, std::filesystem::copy_options::recursive);
    headless::HarnessConfig config = fixture::config();
    // Must be set before the harness is made from the config, so that its engine reads the copy.
    config.assetsDir = dir;
    headless::Harness h{config};
    ASSERT_TRUE(h.loadScene(0));

    // What was parsed is what loads, though the file changed after.
    h.engine().parseAhead(1);
    // The stream is a temporary: it is closed, and the text is on disk, by the end of this
    // statement. The new text has no "floor", so finding one after the load proves that the parse
    // made beforehand was used.
    std::ofstream(dir / "scenes" / "second.json") << R"({ "index": 1, "objects": [ { "name": "changed" } ] })";
    ASSERT_TRUE(h.loadScene(1));
    EXPECT_NE(h.scene().tryFind("floor"), nullptr);
    // Kept for one load only: the next one reads the file.
    ASSERT_TRUE(h.loadScene(0));
    // Scene 0 was loaded in between, and no parse was asked for since, so this load has to go to
    // the changed file.
    ASSERT_TRUE(h.loadScene(1));
    EXPECT_NE(h.scene().tryFind("changed"), nullptr);

    struct Case {
        int ahead, loaded;
        const char* said;  // empty: it loads
    };
    // All cases share one harness and run in order, and by now the copy's second.json holds the
    // "changed" text. A refused scene leaves the current one in place, so the later cases can
    // still load.
    const Case cases[] = {
        {2, 2, "unknown image \"pear\""},  // parses, but does not load
        {4, 4, "cannot be read"},
        {1, 0, ""},  // another scene's parse is not used
        {3, 1, ""},  // a scene with no file parses nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        h.engine().parseAhead(c.ahead);
        // Taken after the parse, so the single error counted below must come from the load: a file
        // that is faulty ahead of time has to be reported when it is loaded.
        std::size_t mark = h.mark();
        EXPECT_EQ(h.loadScene(c.loaded), std::string(c.said).empty());
        if (*c.said) {
            ASSERT_EQ(h.errors(mark).size(), 1u);
            EXPECT_NE(h.errors(mark).front().find(c.said), std::string::npos) << h.errors(mark).front();
        } else {
            EXPECT_EQ(h.scene().index(), c.loaded);
        }
    }
    std::filesystem::remove_all(dir);
}

// Builds a scene text with objects nested to the given depth. nested(1) gives
// {"index":0,"objects":[{"name":"o0","children":[]}]}. The names are numbered so that a deep scene
// trips the depth limit and not the duplicate-name rule.
std::string nested(int depth) {
    std::string s = "{\"index\":0,\"objects\":[";
    for (int i = 0; i < depth; ++i) s += "{\"name\":\"o" + std::to_string(i) + "\",\"children\":[";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

TEST_F(SceneLoader, RejectsBadScenesNamingFileObjectAndField) {
    // Every part in "said" must occur in the one message. Between them the parts pin down its
    // layout: file, then the object with its place in the file, then the field, then the fault.
    struct Case { const char* what; std::string text; std::vector<std::string> said; };
    // An opening that each case completes: its own text has to close the list and the scene with
    // "]}", or the case would fail as invalid JSON instead of for its own fault.
    const std::string obj = R"({"index":0,"objects":[)";
    // The same opening with a scene script, which takes the taps of buttons that name no target.
    // Button cases need it to get past the "no target" fault to the one they are about.
    const std::string script = R"({"index":0,"script":"TestStage","objects":[)";
    // Some limits by number: 1e300 is a valid double but beyond float's range, about 3.4e38;
    // 10000000000 is beyond a 32-bit integer's 2147483647. For the duplicate name, the message
    // points at the second "a", objects[1].children[0], and also gives the place of the first,
    // objects[0]. A rate of 1e5 is refused outright as outside 0 to 1000, whereas rates within
    // that range may be lowered, as the particle test further down shows.
    const Case cases[] = {
        {"not JSON", R"({"index":0,)", {"broken.json: ", "not valid JSON"}},
        {"unknown scene key", R"({"index":0,"colour":1})", {"broken.json: colour: unknown key"}},
        {"no index", R"({"objects":[]})", {"needs \"index\""}},
        {"index off the list", R"({"index":5})", {"index: 5 does not match build index 0"}},
        {"unknown object key", obj + R"({"name":"a","colour":[1,1,1,1]}]})", {"object \"a\" (objects[0]): colour: unknown key"}},
        {"no name", obj + R"({"tag":"x"}]})", {"object at objects[0]: needs \"name\""}},
        {"name not text", obj + R"({"name":3}]})", {"name: needs text"}},
        {"duplicate name", obj + R"({"name":"a"},{"name":"b","children":[{"name":"a"}]}]})",
         {"object \"a\" (objects[1].children[0]): name: duplicate name", "(objects[0])"}},
        {"unknown image", obj + R"({"name":"a","sprite":{"image":"pear"}}]})", {"object \"a\" (objects[0]): sprite.image: unknown image \"pear\""}},
        {"unknown sound", obj + R"({"name":"a","sound":{"clip":"boom"}}]})", {"sound.clip: unknown sound \"boom\""}},
        {"unknown component", obj + R"({"name":"a","components":[{"type":"Nope"}]}]})", {"components[0].type: unknown component \"Nope\""}},
        {"unknown component field", obj + R"({"name":"a","components":[{"type":"TestRating","speedy":1}]}]})",
         {"components[0].speedy: unknown field of TestRating"}},
        {"field of the wrong type", obj + R"({"name":"a","components":[{"type":"TestRating","count":"four"}]}]})",
         {"components[0].count: needs an integer"}},
        {"dangling object field", obj + R"({"name":"a","components":[{"type":"TestRating","menu":"ghost"}]}]})",
         {"components[0].menu: no object \"ghost\" in the scene"}},
        {"unknown setting", obj + R"({"name":"a","components":[{"type":"TestRating","host":{"setting":"nope"}}]}]})",
         {"unknown setting \"nope\""}},
        {"setting of the wrong kind", obj + R"({"name":"a","components":[{"type":"TestRating","count":{"setting":"storeHost"}}]}]})",
         {"components[0].count: setting \"storeHost\" is not an integer"}},
        {"fields on a type that takes none", obj + R"({"name":"a","components":[{"type":"Plain","x":1}]}]})", {"takes no fields"}},
        {"bad parent", obj + R"({"name":"a","parent":"ghost"}]})", {"object \"a\" (objects[0]): parent: no object \"ghost\""}},
        {"parent loop", obj + R"({"name":"a","parent":"b"},{"name":"b","parent":"a"}]})", {"parents form a loop"}},
        {"own parent", obj + R"({"name":"a","parent":"a"}]})", {"parents form a loop"}},
        {"nested with a parent", obj + R"({"name":"a","children":[{"name":"b","parent":"a"}]}]})", {"a nested object already has its parent"}},
        {"unknown script", R"({"index":0,"script":"Nope"})", {"script: unknown component \"Nope\""}},
        {"unknown operation", script + R"({"name":"b","button":{"onTap":"fly"}}]})",
         {"object \"b\" (objects[0]): button.onTap: no script on \"TestStage\" has the operation \"fly\""}},
        {"argument to a plain operation", script + R"({"name":"b","button":{"onTap":"go","arg":2}}]})", {"button.arg: operation \"go\" takes no argument"}},
        {"integer operation without argument", obj + R"({"name":"r","components":[{"type":"TestRating"}]},{"name":"b","button":{"onTap":"star","target":"r"}}]})",
         {"button.onTap: operation \"star\" needs an \"arg\""}},
        {"button target missing", script + R"({"name":"b","button":{"onTap":"go","target":"ghost"}}]})", {"button.target: no object \"ghost\""}},
        {"button sound missing", script + R"({"name":"b","button":{"onTap":"go","sound":"ghost"}}]})", {"button.sound: no object \"ghost\""}},
        {"button sound without a sound", script + R"({"name":"b","button":{"onTap":"go","sound":"b"}}]})", {"button.sound: \"b\" has no sound to play"}},
        {"button with no receiver", obj + R"({"name":"b","button":{"onTap":"go"}}]})", {"no target, and the scene has no script"}},
        {"short position", obj + R"({"name":"a","position":[1]}]})", {"position: needs [x, y] or [x, y, z]"}},
        {"huge number", obj + R"({"name":"a","position":[1e300,0]}]})", {"position[0]: number out of range"}},
        {"huge integer", obj + R"({"name":"a","sprite":{"image":"apple","order":10000000000}}]})", {"sprite.order: integer out of range"}},
        {"colour out of range", obj + R"({"name":"a","sprite":{"image":"apple","colour":[2,1,1,1]}}]})", {"sprite.colour[0]: colour values run from 0 to 1"}},
        {"one-point path", R"({"index":0,"paths":{"p":[[0,0]]}})", {"paths.p: needs a list of at least 2 points"}},
        {"no paths for a script that follows one", R"({"index":0,"script":"TestWalker"})",
         {"broken.json: paths: no path \"walk\", which TestWalker moves objects along"}},
        {"another path than the one a script follows", R"({"index":0,"script":"TestWalker","paths":{"run":[[0,0],[1,1]]}})",
         {"paths: no path \"walk\""}},
        {"animator without sprite", obj + R"({"name":"a","animator":{"clips":{"w":{"frames":["walk_1"]}}}}]})", {"an animator needs a sprite"}},
        {"animator without default", obj + R"({"name":"a","sprite":{"image":"walk_1"},"animator":{"clips":{"w":{"frames":["walk_1"]},"v":{"frames":["walk_2"]}}}}]})",
         {"animator: needs \"default\""}},
        {"animator frame unknown", obj + R"({"name":"a","sprite":{"image":"walk_1"},"animator":{"clips":{"w":{"frames":["walk_1","nope"]}}}}]})",
         {"animator.clips.w.frames[1]: unknown image \"nope\""}},
        {"particle flood", obj + R"({"name":"a","particles":{"image":"particle_star","rate":1e5}}]})", {"particles.rate: rate runs from 0 to 1000"}},
        {"camera false", obj + R"({"name":"a","camera":false}]})", {"camera: needs true"}},
        {"pixels per unit of 0", obj + R"({"name":"a","sprite":{"image":"apple","pixelsPerUnit":0}}]})",
         {"sprite.pixelsPerUnit: runs from 1 to 100000"}},
        {"collider of no size", obj + R"({"name":"a","collider":{"size":[0,1]}}]})", {"collider.size: needs a positive width and height"}},
        {"nesting too deep", nested(40), {"nested deeper than 32 levels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message = errorOf(c.text);
        // An empty message means the text was accepted. That ends the test at once, while a wrong
        // wording below is noted and the remaining cases still run.
        ASSERT_FALSE(message.empty()) << "loaded";
        for (const std::string& part : c.said) EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

// A flood of particles would grow memory and frame time for ever: the loader caps it and says so.
TEST_F(SceneLoader, ParticleFloodsAreCappedWithAWarning) {
    struct Case { const char* what; const char* particles; float rate, lifetimeMin, lifetimeMax; std::vector<std::string> said; };
    // At most 2000 particles may live at once, counted as rate * longest lifetime + burst. With
    // the lifetime capped at 10 s the rate becomes 2000 / 10 = 200. A burst of 500 with 2 s lives
    // leaves (2000 - 500) / 2 = 750. The last case comes to 1000 * 1 + 1000 = 2000, exactly the
    // limit, and stays untouched without a warning.
    const Case cases[] = {
        {"endless lifetime", R"("rate":1000,"lifetime":[1,1e6])", 200, 1, 10,
         {"broken.json: object \"a\" (objects[0]): particles.lifetime: capped at 10 s",
          "particles.rate: capped at 200 per second so that at most 2000 particles live at once"}},
        {"only long lives", R"("rate":1,"lifetime":[20,30])", 1, 10, 10, {"particles.lifetime: capped at 10 s"}},
        {"rate and burst together", R"("rate":1000,"burst":500,"lifetime":[1,2])", 750, 1, 2, {"particles.rate: capped at 750 per second"}},
        {"within bounds", R"("rate":1000,"burst":1000,"lifetime":[0.5,1])", 1000, 0.5f, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The trace keeps the entries of earlier cases, so this count marks where the new warnings
        // begin.
        std::size_t before = h.engine().events().ofType("log").size();
        engine::Scene scene(h.engine(), 0, "");
        engine::buildScene(h.engine(), scene,
                           std::string(R"({"index":0,"objects":[{"name":"a","particles":{"image":"particle_star",)") + c.particles + "}}]}",
                           "broken.json");
        const engine::ParticleDef& p = scene.find("a").particles()->def();
        EXPECT_FLOAT_EQ(p.rate, c.rate);
        EXPECT_FLOAT_EQ(p.lifetimeMin, c.lifetimeMin);
        EXPECT_FLOAT_EQ(p.lifetimeMax, c.lifetimeMax);
        auto logs = h.engine().events().ofType("log");
        // Has to be an assert, because the loop below indexes past "before" by the expected count.
        // The warnings are checked in order: the lifetime first, since the rate's cap is worked
        // out from the capped lifetime.
        ASSERT_EQ(logs.size() - before, c.said.size());
        for (std::size_t i = 0; i < c.said.size(); ++i) {
            const engine::Event& e = logs[before + i];
            EXPECT_EQ(e.fields["level"], "warning");
            EXPECT_NE(e.fields["message"].get<std::string>().find(c.said[i]), std::string::npos) << e.fields["message"];
        }
    }
}

// The file name carries the expected result: names starting with "broken_" must be refused and all
// other .json files must load. A new fixture is picked up by being put in the folder, and needs
// index 0 if it is to load.
TEST_F(SceneLoader, FixtureFilesOfTheFuzzCorpusLoadOrFailCleanly) {
    const std::filesystem::path dir = std::filesystem::path(JF_TEST_DATA) / "scenes";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        // The file is read before errorOf's try block is entered, so a fixture that cannot be read
        // fails the test instead of passing as a broken one.
        std::string message = errorOf(engine::readSceneFile(entry.path()));
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        bool broken = entry.path().filename().string().rfind("broken_", 0) == 0;
        EXPECT_EQ(!message.empty(), broken) << message;
    }
}

// Returns a folder that serves as the assets folder, with the text as scenes/list.json. The caller
// removes it. Repeated calls in one process use the same folder and overwrite the list.
std::filesystem::path writeList(const std::string& text) {
    auto dir = std::filesystem::temp_directory_path() / ("jf-list-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "list.json") << text;
    return dir;
}

// Shared scene data: a block's objects join the scene, a scene object of the
// same name replaces the block's, and every fault names the file it is in.
class SceneBlocks : public SceneLoader {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("jf-blocks-" + std::to_string(::getpid()));
    // Lays out what buildScene expects beside a scene file: a block called "family" is read from
    // blocks/family.json in the scene file's own folder. "b" has no position here, so a test can
    // tell the block's version from the scene's.
    void SetUp() override {
        std::filesystem::create_directories(dir / "blocks");
        write("blocks/family.json", R"({"objects": [{"name": "a", "position": [1, 2]}, {"name": "b"}]})");
        write("blocks/broken.json", R"({"objects": [{"name": "c", "colour": 1}]})");
        write("blocks/notjson.json", "{");
    }
    // gtest calls this even after a failed assert has cut a test short, so the folder does not
    // outlive it.
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
    // Builds `text` as the scene file dir/scene.json; the loader's message, or empty.
    std::string load(const std::string& text, engine::Scene& scene) {
        try {
            // scene.json itself is not written. Its path tells the loader where to look for blocks
            // and what to call the file in messages. Unlike errorOf, the scene belongs to the
            // caller, who can inspect it afterwards.
            engine::buildScene(h.engine(), scene, text, (dir / "scene.json").string());
        } catch (const engine::SceneError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(SceneBlocks, BlockObjectsJoinAndSceneObjectsOfTheSameNameReplaceThem) {
    engine::Scene scene(h.engine(), 0, "");
    ASSERT_EQ(load(R"({"index": 0, "blocks": ["family"], "objects": [{"name": "b", "position": [5, 0]}]})", scene),
              "");
    expectNear(scene.find("a").position(), {1, 2, 0});
    // The scene's "b" wins over the block's, without the duplicate-name fault that two objects
    // called "b" in one scene text would raise.
    expectNear(scene.find("b").position(), {5, 0, 0});
}

TEST_F(SceneBlocks, FaultsNameTheBlockOrTheSceneFile) {
    // "../blocks/family" leads to a file that exists and is refused all the same: an entry has to
    // be a plain name, not a path. Listing "family" twice is a duplicate because replacement works
    // between scene and block, not between two blocks.
    struct Case {
        std::string blocks, wants;
    } cases[] = {
        {R"(["nosuch"])", "nosuch.json"},
        {R"(["../blocks/family"])", "is not a block name"},
        {R"(["notjson"])", "notjson.json: not valid JSON"},
        {R"(["broken"])", "broken.json: object \"c\""},
        {R"("family")", "blocks: needs a list"},
        {R"(["family", "family"])", "duplicate name"},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so objects joined before a fault cannot clash with those of
        // the next.
        engine::Scene scene(h.engine(), 0, "");
        std::string message = load(R"({"index": 0, "blocks": )" + c.blocks + R"(, "objects": []})", scene);
        EXPECT_NE(message.find(c.wants), std::string::npos) << c.blocks << " -> " << message;
    }
}

TEST(SceneList, RejectsBadListsNamingTheEntry) {
    struct Case { std::string text; std::string said; };
    // In the last case the entry leads to [0, 7]. Scene 0 leading to itself is accepted, so the
    // message has to point at position 1.
    const Case cases[] = {
        {"[", "not valid JSON"},
        {R"({"scenes":{}})", "scenes: needs a list"},
        {R"({"scenes":[{"index":1,"file":"a.json"},{"index":1,"file":"b.json"}]})", "scenes[1].index: index 1 is listed twice"},
        {R"({"scenes":[{"index":-1,"file":"a.json"}]})", "scenes[0].index: must not be negative"},
        {R"({"scenes":[{"index":0,"file":"../../etc/passwd"}]})", "scenes[0].file: must name a file inside scenes/"},
        {R"({"scenes":[{"index":0,"file":"a.json","loop":true}]})", "scenes[0].loop: unknown key"},
        {R"({"scenes":[{"index":0,"file":"a.json","leadsTo":[]}]})", "scenes[0].leadsTo: needs a list"},
        {R"({"scenes":[{"index":0,"file":"a.json","leadsTo":[0, 7]}]})", "scenes[0].leadsTo[1]: scene 7 is not in the list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto dir = writeList(c.text);
        try {
            engine::loadSceneList(dir);
            // Reached only when the list was accepted. It records the failure without leaving the
            // test, so the folder is still removed below.
            ADD_FAILURE() << "accepted";
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find("list.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(SceneList, ReadsIndicesAndFilesWithGaps) {
    auto dir = writeList(R"({"scenes":[{"index":0,"file":"splash.json"},{"index":11,"file":"menu.json"},{"index":4}]})");
    auto list = engine::loadSceneList(dir);
    // Entries keep the order of the file, 0, 11, 4, and are not sorted by index. Position in the
    // list and build index are therefore different numbers, and the default "leadsTo" follows
    // position: 0 goes on to 11.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].index, 11);
    EXPECT_EQ(list[1].file, "menu.json");
    EXPECT_EQ(list[2].file, "");  // listed, not built yet
    // Play goes on to the next entry, the last one round to the first.
    EXPECT_EQ(list[0].leadsTo, std::vector<int>{11});
    EXPECT_EQ(list[2].leadsTo, std::vector<int>{0});
    std::filesystem::remove_all(dir);
}

}  // namespace
