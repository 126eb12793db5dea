/*
 * Checks the QA runner from its command line up to whole played games. Argument lists become
 * app::Options, and script text becomes timed steps plus settings that fill in what the command
 * line left open. A ScriptPlayer then feeds the steps to the engine, called once before each
 * frame. Whole runs go either through app::runQa in this process or through the binary in a
 * process of its own, and are judged by exit code and by the trace, one JSON object to a line.
 * Those runs share a temporary folder that lasts for one test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/qa/runner.h"
#include "app/qa/script.h"
#include "backends/headless/harness.h"
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/data/scene_loader.h"
#include "tests/file_text.h"

namespace {

namespace fs = std::filesystem;
using tests::fileText;

// Puts a program name at index 0, as main would receive it. `args` is a copy of its own and must
// not grow once the pointers into its strings are taken. argv has no closing null, so the parser
// must go by the count.
app::Options parse(std::vector<std::string> args) {
    args.insert(args.begin(), "jamfactory");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(QaOptions, ReadsEveryOption) {
    // Mixes the two spellings, "--name value" and "--name=value". --set may appear again for
    // another key, and its pairs gather in one map.
    app::Options o = parse({"--headless", "--scene", "3", "--seconds=2.5", "--until-scene", "10", "--script", "run.qa",
                              "--trace", "-", "--dump", "--store", "s.json", "--seed", "7", "--autoplay", "--passes", "3", "--ads",
                              "pelican,vista", "--assets", "A", "--set", "childDirected=false", "--set=storeHost=s.example.org",
                              "--mix", "m.wav", "--stems=s.wav"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, 3);
    EXPECT_DOUBLE_EQ(o.seconds.value(), 2.5);
    EXPECT_EQ(o.untilScene, 10);
    EXPECT_EQ(o.script, "run.qa");
    EXPECT_EQ(o.trace, "-");
    EXPECT_TRUE(o.dump);
    EXPECT_EQ(o.store, "s.json");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_TRUE(o.autoplay);
    // --autoplay takes a player's name only when one follows. Here the next word is --passes,
    // which has to be read as an option.
    EXPECT_FALSE(o.childPlayer) << "the next option is not a player's name";
    EXPECT_EQ(o.passes, 3);
    EXPECT_EQ(o.adsReady, (std::vector<std::string>{"pelican", "vista"}));
    EXPECT_EQ(o.assetsDir, "A");
    EXPECT_EQ(o.settings, (std::map<std::string, std::string>{{"childDirected", "false"}, {"storeHost", "s.example.org"}}));
    EXPECT_EQ(o.mix, "m.wav");
    EXPECT_EQ(o.stems, "s.wav");

    // An empty command line is valid. `seconds` and `passes` stay unset rather than 0, so "no
    // limit given" can be told from a number.
    app::Options d = parse({});
    EXPECT_FALSE(d.headless);
    EXPECT_EQ(d.scene, 0);
    EXPECT_FALSE(d.seconds);
    EXPECT_FALSE(d.passes);
    EXPECT_TRUE(d.adsReady.empty());
    EXPECT_TRUE(parse({"-h"}).help);
}

// `--autoplay child` (or `--autoplay=child`) is the child player; `--autoplay` alone the exact one.
TEST(QaOptions, AutoplayNamesTheChildPlayerAndItsScatter) {
    // An empty `scatter` means that the option was not given, which is not the same as a scatter
    // of 0.
    struct Case { std::vector<std::string> args; bool child; std::optional<double> scatter; };
    const Case cases[] = {
        {{"--headless", "--autoplay"}, false, {}},
        {{"--autoplay", "--seed", "4"}, false, {}},
        {{"--headless", "--autoplay", "child"}, true, {}},
        {{"--autoplay=child", "--scatter", "0.5"}, true, 0.5},
        {{"--scatter=0", "--autoplay", "child", "--passes", "2"}, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        app::Options o = parse(c.args);
        EXPECT_TRUE(o.autoplay);
        EXPECT_EQ(o.childPlayer, c.child);
        // Compares the optionals themselves: --scatter=0 must yield a held 0.0, and an unset value
        // would not equal it.
        EXPECT_EQ(o.scatter, c.scatter);
    }
}

TEST(QaOptions, RejectsBadOptionsWithAReason) {
    // `said` is a part of the message, enough to tell one reason from another. Several rows sit
    // just past a limit: 4294967296 is 2^32, one more than 32 unsigned bits can hold, and 1001
    // passes are refused.
    struct Case { std::vector<std::string> args; std::string said; };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "x"}, "--scene: \"x\" is not a whole number"},
        {{"--scene", "-1"}, "--scene: \"-1\" is not a whole number"},
        {{"--seconds", "0"}, "--seconds: \"0\" is not a number of seconds above 0"},
        {{"--seconds", "nan"}, "is not a number of seconds"},
        {{"--seconds", "1e9"}, "is not a number of seconds"},
        {{"--seed", "4294967296"}, "--seed: \"4294967296\" is not a whole number"},
        {{"--passes", "1001"}, "--passes: \"1001\" is not a whole number"},
        {{"--ads", "pelican,,vista"}, "--ads: \"pelican,,vista\" has an empty entry"},
        {{"--dump=1"}, "--dump takes no value"},
        {{"--trace="}, "--trace needs a non-empty value"},
        {{"--headless", "--screenshot", "a.png"}, "--headless and --screenshot do not go together"},
        {{"--headless", "--record", "r.qa"}, "--record records a game played in the window"},
        {{"--screenshot", "a.png", "--size", "2340"}, "--size: \"2340\" is not WIDTHxHEIGHT"},
        {{"--screenshot", "a.png", "--size", "8x360"}, "--size: \"8x360\" is not WIDTHxHEIGHT"},
        {{"--screenshot", "a.png", "--size", "800x"}, "is not WIDTHxHEIGHT"},
        {{"--size", "800x360"}, "--size is the size of a --screenshot"},
        {{"--set", "childDirected"}, "--set: \"childDirected\" is not KEY=VALUE"},
        {{"--set", "=true"}, "is not KEY=VALUE"},
        {{"--set", "colour=red"}, "--set colour: no such setting (applicationId, storeHost,"},
        {{"--set", "childDirected=no"}, "--set childDirected: must be true or false"},
        {{"--set", "storeHost=https://x"}, "--set storeHost: must be a host name"},
        {{"--set", "childDirected=true", "--set", "childDirected=false"}, "--set childDirected is given twice"},
        {{"--scene", "1", "--scene=2"}, "--scene is given twice"},
        {{"--dump", "--dump"}, "--dump is given twice"},
        {{"--autoplay", "toddler"}, "--autoplay: \"toddler\" is not a player (child"},
        {{"--autoplay=exact"}, "--autoplay: \"exact\" is not a player"},
        {{"--autoplay", "--scatter", "0.3"}, "--scatter is the child player's (--autoplay child)"},
        {{"--autoplay", "child", "--scatter", "-0.1"}, "--scatter: \"-0.1\" is not a number of world units from 0 to 3"},
        {{"--autoplay", "child", "--scatter", "4"}, "--scatter: \"4\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        // Just std::invalid_argument counts as a refusal. An exception of another type leaves the
        // loop and fails the test, and no exception at all reaches ADD_FAILURE.
        try {
            parse(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
    EXPECT_NE(app::usage().find("--until-scene N"), std::string::npos);
}

TEST(QaScript, ParsesEveryInputInTimeOrder) {
    // The lines are out of order on purpose: the steps come back sorted by time. Blank lines and
    // comments give no step, and a comment after an input is cut off.
    auto steps = app::parseScript(
        "# a replay\n"
        "\n"
        "at 2   drag apple1 to 3.5 -1 over 0.5   # to a point\n"
        "at 1.5 tap btnPlay\n"
        "at 2   drag apple2 rect1\n"
        "at 3 press -1 0.5\n"
        "at 3 move 0 0.5\n"
        "at 3 release\n"
        "at 4 key shift-tab\n",
        "run.qa").steps;
    // Nine lines less one comment and one blank line.
    ASSERT_EQ(steps.size(), 7u);
    using K = app::ScriptStep::Kind;
    EXPECT_EQ(steps[0].kind, K::Tap);
    EXPECT_EQ(steps[0].name, "btnPlay");
    EXPECT_EQ(steps[0].line, 4);
    EXPECT_EQ(steps[1].kind, K::DragTo);  // equal times keep their order
    EXPECT_FLOAT_EQ(steps[1].point.x, 3.5f);
    EXPECT_DOUBLE_EQ(steps[1].over, 0.5);
    EXPECT_EQ(steps[2].kind, K::DragOnto);
    EXPECT_EQ(steps[2].target, "rect1");
    // Without "over" a drag takes the default duration.
    EXPECT_DOUBLE_EQ(steps[2].over, app::kDefaultDragSeconds);
    EXPECT_EQ(steps[3].kind, K::Press);
    EXPECT_EQ(steps[4].kind, K::Move);
    EXPECT_EQ(steps[5].kind, K::Release);
    EXPECT_EQ(steps[6].kind, K::Key);
    EXPECT_EQ(steps[6].name, "shift-tab");
    // Compared as text, so the order of the keys is fixed too, with the line first.
    EXPECT_EQ(app::inputFields(steps[6]).dump(), R"({"line":9,"action":"key","key":"shift-tab"})");
}

TEST(QaScript, BadLinesNameFileLineAndReason) {
    // `line` is a std::string so that the last row can hold a NUL. Its length of 12 is given by
    // hand because the literal would otherwise end at the NUL: "at 1 tap a" is 10 characters, so
    // the NUL stands at column 11 and "b" after it.
    struct Case { std::string line, said; };
    // The setting lines (seed, seconds, ads, set) are refused with the reason of the option of the
    // same name, as the "--seed:" in the row for "seed x" shows.
    const Case cases[] = {
        {"tap apple1", "a line starts with \"at T\""},
        {"at x tap a", "time \"x\" is not a number"},
        {"at -1 tap a", "time -1 is out of range"},
        {"at 1", "missing the input after the time"},
        {"at 1 tapp a", "unknown input \"tapp\""},
        {"at 1 tap", "missing the object name"},
        {"at 1 tap a b", "expected \"at T tap NAME\""},
        {"at 1 drag a", "expected \"at T drag NAME to X Y [over S]\""},
        {"at 1 drag a to 1", "missing y"},
        {"at 1 drag a to 1 2 over", "missing duration"},
        {"at 1 drag a to 1 2 over 0", "duration must be above 0"},
        {"at 1 drag a b c", "expected \"at T drag NAME to X Y [over S]"},
        {"at 1 press 1 y", "y \"y\" is not a number"},
        {"at 1 move 1e9 0", "x 1e9 is out of range"},
        {"at 1 release now", "expected \"at T release\""},
        {"at 1 key", "missing the key"},
        {"at 1 key f1", "unknown key \"f1\" (left, right"},
        {"at 1 key tab tab", "expected \"at T key KEY\""},
        {"seed x", "--seed: \"x\" is not a whole number"},
        {"seed", "expected \"seed VALUE\""},
        {"seconds 0", "--seconds: \"0\" is not a number of seconds above 0"},
        {"ads pelican,,vista", "has an empty entry"},
        {"store IsRated", "expected \"store KEY VALUE\""},
        {"store IsRated 1.5", "value 1.5 is not a whole number"},
        {"store IsRated 4294967296", "value 4294967296 is out of range"},
        {"set childDirected", "expected \"set KEY VALUE\""},
        {"set childDirected maybe", "--set childDirected: must be true or false"},
        {"set colour red", "--set colour: no such setting"},
        {std::string("at 1 tap a\0b", 12), "a NUL byte at column 11: a script is plain text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            app::parseScript("# header\n" + c.line + "\n", "run.qa");
            ADD_FAILURE() << "accepted";
        } catch (const app::ScriptError& e) {
            std::string m = e.what();
            // rfind from position 0 finds the text only at the very start, so this checks that
            // file and line come first.
            EXPECT_EQ(m.rfind("run.qa:2: ", 0), 0u) << m;
            EXPECT_NE(m.find(c.said), std::string::npos) << m;
        }
    }
    // A script that cannot be read throws the same type as a bad line, so a caller needs one
    // handler for both.
    EXPECT_THROW(app::loadScript("/nonexistent/run.qa"), app::ScriptError);
}

// A recorded game carries its settings; what the command line gives wins.
TEST(QaScript, SettingsApplyUnlessTheCommandLineGivesThem) {
    // Only the "at" line becomes a step; the five others are settings. They may stand before or
    // after the inputs.
    app::Script script = app::parseScript("seed 77\nscene 11\nads none\nstore IsRated 1\nat 1 release\nseconds 2.5\n", "run.qa");
    EXPECT_EQ(script.steps.size(), 1u);
    EXPECT_EQ(script.store, (std::map<std::string, std::int32_t>{{"IsRated", 1}}));
    // Gives none of the script's settings, so it takes them all.
    app::Options plain = parse({"--headless"});
    script.applyTo(plain);
    EXPECT_EQ(plain.seed, 77u);
    EXPECT_EQ(plain.scene, 11);
    EXPECT_EQ(plain.adsReady, std::vector<std::string>{"none"});
    EXPECT_DOUBLE_EQ(plain.seconds.value(), 2.5);
    // The merge goes option by option: seed and seconds stay as given here, while the scene, which
    // the command line leaves out, still comes from the script.
    app::Options given = parse({"--headless", "--seed", "5", "--seconds=9"});
    script.applyTo(given);
    EXPECT_EQ(given.seed, 5u);
    EXPECT_DOUBLE_EQ(given.seconds.value(), 9);
    EXPECT_EQ(given.scene, 11);
    const std::pair<const char*, const char*> twice[] = {
        {"seed 1\n# again\nseed 2\n", "run.qa:3: \"seed\" is given twice"},
        {"set childDirected true\n# again\nset childDirected false\n", "run.qa:3: the setting \"childDirected\" is given twice"},
    };
    for (auto [text, said] : twice) {
        try {
            app::parseScript(text, "run.qa");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const app::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
        }
    }
}

// A --set on the command line wins over the script's line for its key only.
TEST(QaScript, SetLinesApplyKeyByKey) {
    app::Script script = app::parseScript("set childDirected false\nset storeHost s.example.org\n", "run.qa");
    app::Options o = parse({"--headless", "--set", "childDirected=true"});
    script.applyTo(o);
    EXPECT_EQ(o.settings, (std::map<std::string, std::string>{{"childDirected", "true"}, {"storeHost", "s.example.org"}}));
}

// The recorder writes lines that read back as the very same step.
TEST(QaScript, WrittenLinesReadBackExactly) {
    using K = app::ScriptStep::Kind;
    // A default for `key` lets the pointer rows leave it out.
    struct Case { K kind; double at; engine::Vec2 point; std::string key = {}; };
    // Times and points that a few decimals cannot express. 1.0 / 3, for one, reads back as the
    // same double only if up to 17 significant digits are written; a float needs up to 9.
    const Case cases[] = {
        {K::Press, 4.650000242516398, {0.1f, -0.5511112f}},
        {K::Move, 1.0 / 3, {-5.6888885f, 3.2f}},
        {K::Release, 86399.98333333333, {}},
        {K::Key, 2.0 / 3, {}, "escape"},
    };
    for (const Case& c : cases) {
        app::ScriptStep step{};
        step.kind = c.kind;
        step.at = c.at;
        step.point = c.point;
        step.name = c.key;
        std::string line = app::scriptLine(step);
        SCOPED_TRACE(line);
        auto back = app::parseScript(line, "rec.qa").steps;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].kind, step.kind);
        // Exact equality, not nearness: a time that came back slightly smaller or larger could
        // fall in another frame, and the replay would drift from the recorded game.
        EXPECT_EQ(back[0].at, step.at);
        EXPECT_EQ(back[0].point.x, step.point.x);
        EXPECT_EQ(back[0].point.y, step.point.y);
        EXPECT_EQ(back[0].name, step.name);
    }
}

// Records when the pointer reaches its object.
struct Probe : engine::Component {
    std::string_view typeName() const override { return "Probe"; }
    // Stamps the engine's clock as it reads while the event is delivered, which the tests below
    // compare with frame times.
    void onPointerDown() override { downs.push_back(engine().time()); }
    void onPointerDrag() override { ++drags; }
    void onPointerUp() override { ups.push_back(engine().time()); }
    std::vector<double> downs, ups;
    int drags = 0;
};

class QaScriptPlayer : public ::testing::Test {
protected:
    // The scene is built in code, so the harness needs neither an assets folder nor registered
    // components.
    QaScriptPlayer() : h(headless::HarnessConfig{.assetsDir = {}, .registerComponents = {}}) {
        engine::Scene& s = h.engine().startEmptyScene(1, "");
        engine::Object& o = s.create("box");
        // One unit wide around the origin, so "box" spans -0.5 to 0.5 in x.
        o.setCollider({.size = {1, 1}});
        // The scene owns the Probe. This pointer is good as long as `h` keeps that scene.
        probe = &o.addComponent<Probe>();
        engine::Object& cover = s.create("cover");
        // Half a unit wide around 0.2, so "cover" spans -0.05 to 0.45 and leaves "box" open mainly
        // on its left. It has no Probe, so a press that lands on it is missing from the counts.
        cover.setPosition({0.2f, 0, 0});  // covers the centre of "box"
        cover.setCollider({.size = {0.5f, 1}});
    }
    void run(const std::string& script, double seconds) {
        // A new player for each call, while the engine and its clock go on from where they are.
        app::ScriptPlayer player(h.engine(), app::parseScript(script, "t.qa").steps);
        // Counts whole frames at 60 to the second: 4 seconds are 240 frames.
        for (long i = 0; i < std::lround(seconds * 60); ++i) {
            // Must come before step(), so that the inputs now due are handled in the very frame
            // that follows.
            player.beforeFrame();
            h.engine().step(headless::kFrame);
        }
    }
    headless::Harness h;
    Probe* probe = nullptr;
};

TEST_F(QaScriptPlayer, InputsLandOnTheFrameAfterTheirTime) {
    run("at 0.5 tap box\nat 1 drag box to 2 0 over 0.5\nat 3 tap ghost\n", 4);
    // ASSERT, since the lines below index both lists.
    ASSERT_EQ(probe->downs.size(), 2u);
    ASSERT_EQ(probe->ups.size(), 2u);
    // The tap: pressed in the first frame that starts at 0.5, released in the next.
    EXPECT_NEAR(probe->downs[0], 0.5 + 1.0 / 60, 1e-4);
    // The probe reads the clock at the end of its frame. Frame 30 starts at 30/60 = 0.5 and reads
    // 31/60 at the press; the next one reads 32/60 at the release.
    EXPECT_NEAR(probe->ups[0], 0.5 + 2.0 / 60, 1e-4);
    // The drag: 30 moves after the press, then the release.
    EXPECT_NEAR(probe->downs[1], 1 + 1.0 / 60, 1e-4);
    // Half a second is 30 frames of movement: the press reads 61/60, the moves 62/60 to 91/60, the
    // release 92/60, which is 1 + 32/60.
    EXPECT_NEAR(probe->ups[1], 1 + 32.0 / 60, 1e-4);
    EXPECT_EQ(probe->drags, 30);
    // Presses avoid the part of "box" under "cover": both reached "box".
    EXPECT_TRUE(h.saw("input", {{"line", 3}, {"action", "tap"}, {"name", "ghost"}}));
    // An input is traced even when it finds no object. The error is an event of its own, and the
    // script goes on after it.
    ASSERT_EQ(h.errors().size(), 1u);
    EXPECT_EQ(h.errors()[0], "script line 3: tap: no object \"ghost\" in the scene");
}

TEST_F(QaScriptPlayer, InputsNeverOverlap) {
    // Time 0 works here because the fixture has made its scene already. Two seconds leave room for
    // the drag, which ends shortly after 1 s, and for the tap that it held back.
    run("at 0 drag box to 1 0 over 1\nat 0.1 tap box\n", 2);
    ASSERT_EQ(probe->downs.size(), 2u);
    EXPECT_GT(probe->downs[1], probe->ups[0]);  // the tap waits for the drag to end
}

// Whole QA runs in this process on the source assets.
class QaRun : public ::testing::Test {
protected:
    // Named by process id, so that test processes running side by side do not share traces.
    fs::path dir = fs::temp_directory_path() / ("jf-qa-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The options each test starts from: headless on the source assets, with a limit of 4 s. A
    // test that wants no time limit must reset `seconds`. The assets are the originals, not a
    // copy, so a test must not write to them.
    app::Options options() {
        app::Options o;
        o.headless = true;
        o.assetsDir = JF_SOURCE_ASSETS;
        o.seconds = 4;
        return o;
    }
};

// Two runs of the binary, each in a process of its own.
TEST_F(QaRun, TheSameSeedGivesTheSameTraceByteForByte) {
    std::ofstream(dir / "run.qa") << "at 0.5 tap btnPlay\nat 1 press 0 0\nat 1.2 move 1 1\nat 1.4 release\n";
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        fs::path trace = dir / ("trace" + std::to_string(i));
        // The paths are quoted for the shell, which would split them at a space. Standard error is
        // dropped; the result is read from the trace.
        std::string command = std::string("\"") + JF_BINARY + "\" --headless --seconds 4 --seed 5 --assets \"" +
                              JF_SOURCE_ASSETS + "\" --script \"" + (dir / "run.qa").string() + "\" --trace \"" +
                              trace.string() + "\" 2>/dev/null";
        int status = std::system(command.c_str());
        // -1 means that no shell could be started. The run's own exit code is not checked here.
        EXPECT_NE(status, -1);
        traces[i] = fileText(trace);
    }
    // Two runs that wrote nothing would also be equal, so there must be something to compare.
    ASSERT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
    // Every line is one JSON object with its time and kind; the run's end is the last.
    std::istringstream lines(traces[0]);
    std::string line, last;
    while (std::getline(lines, line)) {
        // Parsing throws on a line that is not JSON, which fails the test.
        auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j.contains("t") && j.contains("event")) << line;
        last = line;
    }
    EXPECT_EQ(nlohmann::json::parse(last)["event"], "end");
}

// With adverts the game stands still under each full-screen card, which closes
// by itself in a QA run: the script's times, --seconds and every event's `t` are
// the game's clock, the same as without adverts; the card's frames come on top.
TEST_F(QaRun, AdvertsStandTheGameStillAndTheGamesClockReadsTheSame) {
    // The tap at 5 s starts the loading bar of 9 s, so scene 1 comes at about 14 s, inside the 16
    // s of the run.
    std::ofstream(dir / "play.qa") << "at 5 tap playButton\n";
    // `close` and `end` point into `lines`. Returning a Run moves the vector or builds it in
    // place, which keeps its elements where they are; a copy would still point into the original.
    struct Run {
        std::vector<nlohmann::json> lines;
        std::optional<double> sceneOne;
        const nlohmann::json* close = nullptr;
        const nlohmann::json* end = nullptr;
    };
    auto run = [&](const char* ads) {
        fs::path trace = dir / (std::string("trace-") + ads);
        std::string command = std::string("\"") + JF_BINARY + "\" --headless --seconds 16 --ads " + ads + " --assets \"" +
                              JF_SOURCE_ASSETS + "\" --script \"" + (dir / "play.qa").string() + "\" --trace \"" +
                              trace.string() + "\" 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        Run r;
        std::istringstream in(fileText(trace));
        // All lines are read before a pointer to one is taken, because a growing vector moves its
        // elements.
        for (std::string line; std::getline(in, line);) r.lines.push_back(nlohmann::json::parse(line));
        for (const auto& j : r.lines) {
            if (j["event"] == "scene" && j["index"] == 1) r.sceneOne = j["t"].get<double>();
            if (j["event"] == "ad" && j["action"] == "close") r.close = &j;
            if (j["event"] == "end") r.end = &j;
        }
        return r;
    };
    Run plain = run("none"), ads = run("ready");
    ASSERT_TRUE(plain.sceneOne && ads.sceneOne && plain.end && ads.end);
    EXPECT_EQ(*ads.sceneOne, *plain.sceneOne) << "the 9 s loading bar is 9 s of the game's clock";
    ASSERT_NE(ads.close, nullptr);
    EXPECT_EQ((*ads.close)["network"], "pelican");
    EXPECT_EQ((*ads.close)["kind"], "interstitial");
    // Three seconds, give or take one and a half frames.
    EXPECT_NEAR((*ads.close)["seconds"].get<double>(), 3, 1.5 / 60);
    const long paused = (*ads.end)["pausedFrames"].get<long>();
    // 3 s at 60 frames a second are 180 frames, which the game's clock does not count.
    EXPECT_NEAR(double(paused), 180, 1);
    EXPECT_EQ((*plain.end)["pausedFrames"], 0);
    EXPECT_EQ((*plain.end)["frames"], 16 * 60);
    // 16 * 60 = 960 frames of play plus the paused ones, so about 1140, while `t` at the end stays
    // that of the run without adverts.
    EXPECT_EQ((*ads.end)["frames"].get<long>(), 16 * 60 + paused);
    EXPECT_EQ((*ads.end)["t"], (*plain.end)["t"]);
}

TEST_F(QaRun, ExitCodesSayHowTheRunEnded) {
    std::ofstream(dir / "bad.qa") << "at 1 tap a\nat 2 hop b\n";
    struct Case { const char* what; std::function<void(app::Options&)> set; int code; };
    // Wrong input gives kExitUsage; folders and output files that cannot be used give
    // kExitCannotRun; a goal not met within the time gives kExitNotReached; and a scene that is
    // not built gives kExitErrors.
    const Case cases[] = {
        {"scene never reached", [](app::Options& o) { o.untilScene = 99; o.seconds = 0.5; }, app::kExitNotReached},
        {"bad script", [&](app::Options& o) { o.script = (dir / "bad.qa").string(); }, app::kExitUsage},
        {"missing script", [&](app::Options& o) { o.script = (dir / "none.qa").string(); }, app::kExitUsage},
        {"unknown ad network", [](app::Options& o) { o.adsReady = {"gull"}; }, app::kExitUsage},
        {"no assets", [&](app::Options& o) { o.assetsDir = (dir / "nothing").string(); }, app::kExitCannotRun},
        {"an empty assets folder", [&](app::Options& o) { fs::create_directories(dir / "empty"); o.assetsDir = (dir / "empty").string(); },
         app::kExitCannotRun},
        {"passes not reached", [](app::Options& o) { o.autoplay = true; o.passes = 2; o.seconds = 3; }, app::kExitNotReached},
        {"trace not writable", [&](app::Options& o) { o.trace = (dir / "no" / "such" / "t.jsonl").string(); }, app::kExitCannotRun},
        {"mix not writable", [&](app::Options& o) { o.mix = (dir / "no" / "such" / "m.wav").string(); }, app::kExitCannotRun},
        {"stems not writable", [&](app::Options& o) { o.stems = dir.string(); }, app::kExitCannotRun},
        {"scene not built", [](app::Options& o) { o.scene = 999; o.seconds = 0.1; }, app::kExitErrors},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row changes a new set of options, so nothing carries over from the row before.
        app::Options o = options();
        c.set(o);
        EXPECT_EQ(app::runQa(o), c.code);
    }
}

// Autoplay with no time limit plays on until the game goes no further.
TEST_F(QaRun, AutoplayWithoutALimitPlaysAsFarAsTheGameGoes) {
    app::Options o = options();
    // Drops the 4 s from options(), so the run has to end by itself.
    o.seconds.reset();
    o.autoplay = true;
    o.trace = (dir / "autoplay.jsonl").string();
    // The exit code is left unchecked; how the run ended is read from the last line of the trace.
    app::runQa(o);
    std::istringstream lines(fileText(dir / "autoplay.jsonl"));
    std::string line, last;
    int highestScene = -1;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        // Counts just the scenes below 10, the range that lastBuilt is measured in. Later indices,
        // such as the closing scene 10, would spoil the comparison.
        if (j["event"] == "scene" && j["index"].get<int>() < 10) highestScene = std::max(highestScene, j["index"].get<int>());
        last = line;
    }
    EXPECT_EQ(nlohmann::json::parse(last)["reason"], "finished") << last;
    // As far as the game goes: the production scenes are built from 1 up to the first gap.
    const auto list = nlohmann::json::parse(fileText(fs::path(JF_SOURCE_ASSETS) / "scenes" / "list.json"));
    // A set, so the order of the rows in the list does not matter.
    std::set<int> listed;
    for (const auto& row : list["scenes"]) listed.insert(row["index"].get<int>());
    // Counts up from 1 to the first gap, at most to 9. With 1, 2, 3 and 5 listed it stops at 3,
    // because 4 is missing.
    int lastBuilt = 0;
    while (lastBuilt < 9 && listed.contains(lastBuilt + 1)) ++lastBuilt;
    EXPECT_EQ(highestScene, lastBuilt);
}

// A run plays as it would in a fresh process, whatever runs came before it in
// this one: after a run that left the game mid-way (adverts shown, the menu's
// start-ups done, a drag pressed), the whole game with adverts traces here byte
// for byte as the binary traces it on its own.
TEST_F(QaRun, ARunHerePlaysAsInAFreshProcess) {
    app::Options before = options();
    before.autoplay = true;
    before.adsReady = {"ready"};
    // The limit cuts the game off part-way, so this run leaves whatever state the process keeps
    // for the next one to meet.
    before.seconds = 30;
    app::runQa(before);

    app::Options whole = options();
    whole.seconds.reset();
    whole.autoplay = true;
    whole.adsReady = {"ready"};
    whole.trace = (dir / "here.jsonl").string();
    EXPECT_EQ(app::runQa(whole), 0);
    const fs::path fresh = dir / "fresh.jsonl";
    // Must ask for the same run as `whole`: autoplay, the same adverts and assets, and no time
    // limit. A difference here would show up as a difference between the traces.
    const std::string command = std::string("\"") + JF_BINARY + "\" --headless --autoplay --ads ready --assets \"" +
                                JF_SOURCE_ASSETS + "\" --trace \"" + fresh.string() + "\" 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;

    std::istringstream here(fileText(dir / "here.jsonl")), alone(fileText(fresh));
    std::string a, b;
    int line = 0, scenes = 0;
    while (true) {
        // Both lines are read before either result is tested. Joining the calls with && would skip
        // the second read when the first fails.
        const bool moreHere = bool(std::getline(here, a)), moreAlone = bool(std::getline(alone, b));
        ++line;
        if (!moreHere && !moreAlone) break;
        // Covers unequal lengths as well: when one trace ends first, an empty string meets a line
        // of the other. Stopping at the first difference keeps the message to the line where the
        // runs part.
        ASSERT_EQ(a, b) << "line " << line << " of the traces differs (here, then in a fresh process)";
        if (a.find("\"event\":\"scene\"") != std::string::npos) ++scenes;
    }
    EXPECT_GE(scenes, 10) << "the whole game was played";
}

// Passes through the closing scene: home on the first, replay on the second,
// and the run ends when the closing scene loads for the last pass; the
// process-wide start-ups happen once. Every scene change goes where the scene
// list says play leads (the window reads that art ahead).
TEST_F(QaRun, AutoplayPassesGoHomeThenReplayAndStopAtTheLastClosingScene) {
    app::Options o = options();
    o.seconds.reset();
    o.autoplay = true;
    // Three visits to the closing scene, and the run stops at the third, so just two of them have
    // a scene after them.
    o.passes = 3;
    o.trace = (dir / "passes.jsonl").string();
    EXPECT_EQ(app::runQa(o), 0);
    std::istringstream lines(fileText(dir / "passes.jsonl"));
    std::string line, last;
    std::vector<int> afterClosing;
    int closings = 0, analyticsStarts = 0, errors = 0;
    bool wasClosing = false;
    std::map<int, std::vector<int>> leadsTo;
    // Read with the engine's own loader, so the test follows the scene list as it stands and holds
    // no copy of the routes.
    for (const engine::SceneListEntry& e : engine::loadSceneList(JF_SOURCE_ASSETS)) leadsTo[e.index] = e.leadsTo;
    // Empty until the first scene event, which has no scene before it to be checked against.
    std::optional<int> previous;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        last = line;
        if (j["event"] == "error") ++errors;
        if (j["event"] == "analytics" && j["action"] == "initialize") ++analyticsStarts;
        // Errors and analytics are counted above this line; the rest of the loop is about scene
        // changes.
        if (j["event"] != "scene") continue;
        const int index = j["index"].get<int>();
        if (previous) {
            // A scene that the list does not name gets an empty entry here, so any step out of it
            // fails the check below.
            const std::vector<int>& next = leadsTo[*previous];
            EXPECT_NE(std::find(next.begin(), next.end(), index), next.end()) << *previous << " -> " << index;
        }
        previous = index;
        // Uses wasClosing as the previous scene left it, so it must come before the update. For
        // the scenes 10, 11, ..., 10, 1 it records 11 and 1.
        if (wasClosing) afterClosing.push_back(index);
        wasClosing = index == 10;
        if (wasClosing) ++closings;
    }
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(closings, 3);
    EXPECT_EQ(afterClosing, (std::vector<int>{11, 1})) << "home, then replay";
    // Three passes through the game, yet analytics starts just once in the process.
    EXPECT_EQ(analyticsStarts, 1);
    EXPECT_EQ(nlohmann::json::parse(last)["reason"], "finished") << last;
}

}  // namespace
