// The parents' corner on the menu: behind the grown-up check, the three sound
// switches kept in the store and honoured at once, the privacy notice and the
// about page, by pointer and keyboard.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/shell/grown_up_check.h"
#include "game/shell/parents_corner.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::SoundCategory;
using shelltest::Launch;

// Exercises the parents' panel over menu scene 11 by tapping, pressing keys and reading what is
// visible, stored and audible. Corner loads the scene and steps two seconds so that the menu has
// settled before a test acts. With the default configuration the parents button opens the panel
// directly; the grown-up test passes another configuration, in which a question comes first. A
// switch tap has to reach three places together: the stored value, the switch image and the
// engine's sound categories. The restart test carries the store file from one Corner to the next.
struct Corner : Launch {
    explicit Corner(headless::HarnessConfig config = withGame()) : Launch(shelltest::noneReady(), std::move(config)) {
        EXPECT_TRUE(h.loadScene(11));
        h.stepSeconds(2);
    }
    bool panelShown() { return at("parentsLayer").activeInHierarchy(); }
    bool aboutShown() { return at("aboutPage").activeInHierarchy(); }
    std::string image(const char* object) { return at(object).sprite()->image().name; }
    bool on(SoundCategory c) { return h.engine().sounds().on(c); }
    // The assertions need a void function. A failure returns from open() but does not by itself
    // end the calling test.
    void open() {
        ASSERT_TRUE(h.tap(game::kParentsButton));
        ASSERT_TRUE(panelShown());
    }
};

TEST(ParentsCorner, OpensOnlyForAGrownUp) {
    Corner c(Launch::withGrownUpCheck());
    std::size_t mark = c.h.mark();
    ASSERT_TRUE(c.h.tap(game::kParentsButton));
    EXPECT_TRUE(c.h.saw("gate", {{"action", "ask"}, {"for", game::kForParents}}, mark));
    EXPECT_FALSE(c.panelShown());
    ASSERT_TRUE(c.h.tap(game::kGrownUpClose));
    // One more frame runs before the check, so a panel that opened a step late would be noticed.
    c.h.step();
    EXPECT_FALSE(c.panelShown());

    ASSERT_TRUE(c.h.tap(game::kParentsButton));
    const game::GrownUpQuestion& q = c.at(game::kGrownUpCheck).getComponent<game::GrownUpGate>()->question();
    // The right answer's place is looked up in the live question before the tap. Button names
    // count from 1, so index 2 means gateAnswer3.
    std::size_t right = static_cast<std::size_t>(std::find(q.answers.begin(), q.answers.end(), q.right()) - q.answers.begin());
    ASSERT_TRUE(c.h.tap("gateAnswer" + std::to_string(right + 1)));
    EXPECT_TRUE(c.panelShown());
    EXPECT_TRUE(c.h.errors(mark).empty()) << c.h.errors(mark).front();
}

struct SwitchCase {
    const char* button;
    const char* key;
    // One switch may govern several categories: soundsSwitch covers both Effects and Interface.
    std::vector<SoundCategory> categories;
};

TEST(ParentsCorner, EachSwitchIsKeptAndHonouredAtOnce) {
    const SwitchCase cases[] = {
        {"musicSwitch", game::kMusicOn, {SoundCategory::Music}},
        {"soundsSwitch", game::kSoundsOn, {SoundCategory::Effects, SoundCategory::Interface}},
        {"voiceSwitch", game::kVoiceOn, {SoundCategory::Voice}},
    };
    for (const SwitchCase& s : cases) {
        SCOPED_TRACE(s.button);
        // A new Corner for each case keeps one case's stored value out of the next, as the check
        // for a switch never set requires.
        Corner c;
        c.open();
        EXPECT_EQ(c.image(s.button), "switch_on") << "a switch never set is on";
        ASSERT_TRUE(c.h.tap(s.button));
        // The fallback of -1 tells a missing key from a stored 0.
        EXPECT_EQ(c.h.engine().store().get(s.key, -1), 0);
        EXPECT_EQ(c.image(s.button), "switch_off");
        for (SoundCategory cat : engine::kEverySoundCategory) {
            // The whole category list is checked, not just the switch's own. With soundsSwitch
            // off, Effects and Interface must be off while Music and Voice stay on.
            bool switched = std::find(s.categories.begin(), s.categories.end(), cat) != s.categories.end();
            EXPECT_EQ(c.on(cat), !switched) << engine::categoryName(cat);
        }
        ASSERT_TRUE(c.h.tap(s.button));
        EXPECT_EQ(c.h.engine().store().get(s.key, -1), 1);
        EXPECT_EQ(c.image(s.button), "switch_on");
        for (SoundCategory cat : engine::kEverySoundCategory) EXPECT_TRUE(c.on(cat)) << engine::categoryName(cat);
    }
}

TEST(ParentsCorner, TheSwitchesComeBackFromTheStoreAfterARestart) {
    fs::path file = fs::temp_directory_path() / ("jf-parents-" + std::to_string(::getpid()) + ".json");
    // The process id keeps parallel runs apart, and removing the file first clears a leftover from
    // an earlier process with the same id.
    fs::remove(file);
    headless::HarnessConfig config = Launch::withGame();
    config.storeFile = file;
    {
        // The inner block ends the first run before the second opens the same store file.
        Corner first(config);
        first.open();
        ASSERT_TRUE(first.h.tap("musicSwitch"));
        ASSERT_TRUE(first.h.tap("voiceSwitch"));
    }
    Corner again(config);
    game::applySoundSwitches(again.h.engine());  // as every run does at start-up
    EXPECT_FALSE(again.on(SoundCategory::Music));
    EXPECT_FALSE(again.on(SoundCategory::Voice));
    EXPECT_TRUE(again.on(SoundCategory::Effects));
    again.open();
    EXPECT_EQ(again.image("musicSwitch"), "switch_off");
    EXPECT_EQ(again.image("soundsSwitch"), "switch_on");
    fs::remove(file);
}

TEST(ParentsCorner, OnlyZeroSwitchesOff) {
    engine::Store store({}, nullptr);
    EXPECT_TRUE(game::switchOn(store, game::kMusicOn));
    // Zero is the single tested value that means off; 7 and -1 count as on, and so does the
    // missing key above.
    for (auto [value, on] : {std::pair{0, false}, {1, true}, {7, true}, {-1, true}}) {
        store.set(game::kMusicOn, value);
        EXPECT_EQ(game::switchOn(store, game::kMusicOn), on) << value;
    }
}

TEST(ParentsCorner, PrivacyShowsTheMenusNoticeAndAboutShowsTheVersion) {
    Corner c;
    c.open();
    ASSERT_TRUE(c.h.tap("parentsAbout"));
    EXPECT_TRUE(c.aboutShown());
    std::string version;
    for (engine::Object* d : c.at("aboutVersion").children()) {
        std::string name = d->sprite()->image().name;
        // A digit is the last character of its image name, but the dot's name ends in a letter and
        // needs its own case. A final 3 gives "3", and gate_digit_dot gives ".". The children must
        // be in reading order.
        version += name == "gate_digit_dot" ? "." : name.substr(name.size() - 1);
    }
    EXPECT_EQ(version, JF_VERSION);
    EXPECT_FALSE(c.h.tap("parentsPrivacy")) << "the about page covers the panel";
    // Escape closes the topmost page, so the panel beneath is still open and its privacy button
    // can be tapped next.
    c.h.key(engine::Key::Escape);
    EXPECT_FALSE(c.aboutShown());
    EXPECT_TRUE(c.panelShown());

    ASSERT_TRUE(c.h.tap("parentsPrivacy"));
    EXPECT_FALSE(c.panelShown());
    EXPECT_EQ(c.at("notice").localScale().x, 1);
    EXPECT_FALSE(c.buttonEnabled("playButton"));
}

TEST(ParentsCorner, TheKeyboardStaysOnThePanel) {
    Corner c;
    c.open();
    std::set<std::string> reached;
    for (engine::Object* o : engine::reachableButtons(c.h.scene())) reached.insert(o->name());
    // Comparing the whole set also proves that no menu button behind the panel can take the focus;
    // the order of the buttons is not checked here.
    EXPECT_EQ(reached, (std::set<std::string>{"musicSwitch", "soundsSwitch", "voiceSwitch", "parentsPrivacy",
                                              "parentsAbout", "parentsClose"}));
    c.h.key(engine::Key::Tab);  // the focus comes up on the first row: music
    c.h.key(engine::Key::Enter);
    // A stored 0 shows that Enter acted on the music row, so Tab had put the focus there.
    EXPECT_EQ(c.h.engine().store().get(game::kMusicOn, -1), 0);
    c.h.key(engine::Key::Escape);
    EXPECT_FALSE(c.panelShown());
    EXPECT_TRUE(c.buttonEnabled("playButton"));
}

}  // namespace
