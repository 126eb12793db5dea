// The grown-up check in front of every web page the game opens: the menu's
// rate button and policy link, and the rating dialog's rate button. Only the
// right number opens the page; a wrong one, the close button or Escape open
// and write nothing; nothing behind the question reacts while it is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/core/random.h"
#include "game/shell/grown_up_check.h"
#include "game/shell/rate_menu.h"
#include "shell_fixture.h"

namespace {

using shelltest::Launch;

// The shipped game, grown-up check on.
struct Checked : Launch {
    Checked() : Launch(shelltest::noneReady(), withGrownUpCheck()) {}

    game::GrownUpGate* gate() {
        engine::Object* root = h.tryObject(game::kGrownUpCheck);
        return root && !root->destroyed() ? root->getComponent<game::GrownUpGate>() : nullptr;
    }
    // The button with the right number, or (wrong = true) the first without it.
    std::string answerButton(bool wrong = false) {
        const game::GrownUpQuestion& q = gate()->question();
        for (std::size_t i = 0; i < q.answers.size(); ++i)
            if ((q.answers[i] == q.right()) != wrong) return "gateAnswer" + std::to_string(i + 1);
        return {};
    }
    std::vector<std::string> gateActions(std::size_t since = 0) {
        std::vector<std::string> out;
        for (const engine::Event& e : h.eventsOfType("gate", since)) out.push_back(e.fields["action"]);
        return out;
    }
    const std::vector<std::string>& opened() { return h.platform().openedUrls(); }
};

// The menu, its buttons grown and live.
struct CheckedMenu : Checked {
    CheckedMenu() {
        EXPECT_TRUE(h.loadScene(11));
        h.stepSeconds(2);
    }
};

// A small fixture of the rating dialog, shown.
struct CheckedDialog : Checked {
    CheckedDialog() {
        engine::Scene& s = h.engine().startEmptyScene(9, "RateMenu");
        engine::Object& root = s.create("ratingMenu");
        engine::Object& stars = s.create("Stars", {}, &root);
        engine::Object& rate = s.create("rateButton", {}, &root);
        rate.setCollider({.size = {2, 0.8f}});
        rate.setButton({.onTap = "Rate", .target = "RateMenu"});
        auto& menu = s.create("RateMenu").addComponent<game::RateMenu>();
        menu.menu = &root;
        menu.Stars = &stars;
        h.step();
    }
};

struct Guarded {
    const char* what;
    std::function<std::unique_ptr<Checked>()> arrange;  // up to the tap that leaves
    const char* tap;
    std::string address;
    bool rates;  // the tap's own store write, after the answer
};

std::vector<Guarded> guardedTaps() {
    return {
        {"the menu's rate button", [] { return std::make_unique<CheckedMenu>(); }, "rateusButton",
         "https://store.example.com/store/apps/details?id=com.example.jamfactory", false},
        {"the privacy notice's link",
         [] {
             auto m = std::make_unique<CheckedMenu>();
             EXPECT_TRUE(m->h.tap("privacy"));
             return m;
         },
         "policyLink", "https://jamfactory.example.com/privacy-policy.html", false},
        {"the rating dialog's rate button", [] { return std::make_unique<CheckedDialog>(); }, "rateButton",
         "https://store.example.com/store/apps/details?id=com.example.jamfactory", true},
    };
}

TEST(GrownUpCheck, EveryAddressWaitsForTheRightAnswer) {
    for (const Guarded& g : guardedTaps()) {
        SCOPED_TRACE(g.what);
        auto c = g.arrange();
        std::size_t mark = c->h.mark();
        ASSERT_TRUE(c->h.tap(g.tap));
        ASSERT_NE(c->gate(), nullptr);
        EXPECT_TRUE(c->h.saw("gate", {{"action", "ask"}, {"for", g.address}}, mark));
        EXPECT_TRUE(c->opened().empty());
        EXPECT_FALSE(c->h.saw("store", {{"key", game::kIsRated}}, mark));

        c->h.stepSeconds(1);
        EXPECT_TRUE(c->h.saw("sound", {{"name", "gateVoice"}, {"action", "play"}, {"clip", "voice_grown_up"}}, mark));
        ASSERT_TRUE(c->h.tap(c->answerButton()));
        EXPECT_EQ(c->gateActions(mark), (std::vector<std::string>{"ask", "pass"}));
        ASSERT_EQ(c->opened(), std::vector<std::string>{g.address});
        EXPECT_EQ(c->gate(), nullptr) << "the question is gone";
        // The Part's own steps after the answer, in its order: the store write, then the page.
        std::vector<std::string> after;
        for (const engine::Event& e : c->h.events())
            if (&e >= &c->h.events()[mark] && (e.type == "store" || e.type == "url" || e.type == "gate")) after.push_back(e.type);
        std::vector<std::string> expected = g.rates ? std::vector<std::string>{"gate", "gate", "store", "url"}
                                                    : std::vector<std::string>{"gate", "gate", "url"};
        EXPECT_EQ(after, expected);
        if (g.rates) {
            EXPECT_EQ(c->h.engine().store().get(game::kIsRated, -1), 1);
        }
    }
}

using Answer = std::function<void(Checked&)>;

TEST(GrownUpCheck, AWrongAnswerOrClosingItOpensAndWritesNothing) {
    const std::pair<const char*, Answer> ways[] = {
        {"a wrong number", [](Checked& c) { EXPECT_TRUE(c.h.tap(c.answerButton(true))); }},
        {"the close button", [](Checked& c) { EXPECT_TRUE(c.h.tap(game::kGrownUpClose)); }},
        {"Escape", [](Checked& c) { c.h.key(engine::Key::Escape); }},
    };
    const char* expected[] = {"fail", "cancel", "cancel"};
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(ways[i].first);
        CheckedDialog c;
        std::size_t mark = c.h.mark();
        ASSERT_TRUE(c.h.tap("rateButton"));
        ways[i].second(c);
        EXPECT_EQ(c.gateActions(mark), (std::vector<std::string>{"ask", expected[i]}));
        EXPECT_TRUE(c.opened().empty());
        EXPECT_FALSE(c.h.engine().store().has(game::kIsRated));
        c.h.step();
        EXPECT_EQ(c.gate(), nullptr);
        // Back in the game: the dialog's button asks again.
        ASSERT_TRUE(c.h.tap("rateButton"));
        EXPECT_NE(c.gate(), nullptr);
    }
}

TEST(GrownUpCheck, NothingBehindTheQuestionReactsAndOneAnswerCounts) {
    CheckedMenu m;
    std::size_t mark = m.h.mark();
    ASSERT_TRUE(m.h.tap("rateusButton"));
    // Taps where the menu's buttons are reach the question's backdrop, not them.
    for (const char* behind : {"rateusButton", "privacy", "playButton"}) EXPECT_FALSE(m.h.tap(behind)) << behind;
    EXPECT_FALSE(m.h.saw("tap", {{"name", "privacy"}}, mark));
    EXPECT_FALSE(m.h.saw("tap", {{"name", "playButton"}}, mark));
    // A second ask while one is up is not a second question.
    game::askGrownUp(m.h.engine(), "https://elsewhere.example.com/", [] { ADD_FAILURE() << "a second question passed"; });
    EXPECT_EQ(m.gateActions(mark), std::vector<std::string>{"ask"});
    // The right answer, then a second number tapped at once: one page.
    std::string right = m.answerButton(), other = m.answerButton(true);
    engine::Vec2 otherAt = m.at(other).collider()->worldBounds().centre();
    ASSERT_TRUE(m.h.tap(right));
    m.h.press(otherAt);
    m.h.step();
    m.h.release();
    m.h.step();
    EXPECT_EQ(m.gateActions(mark), (std::vector<std::string>{"ask", "pass"}));
    EXPECT_EQ(m.opened().size(), 1u);
}

// Every picture and sound a question uses is among those it names, so a
// platform that decodes ahead has them all before the question comes up.
TEST(GrownUpCheck, NamesEveryPictureAndSoundItUses) {
    const std::vector<std::string> images = game::grownUpCheckImages(), sounds = game::grownUpCheckSounds();
    const std::set<std::string> named(images.begin(), images.end()), heard(sounds.begin(), sounds.end());
    for (int round = 0; round < 4; ++round) {  // a few questions, drawn afresh
        CheckedMenu m;
        for (int i = 0; i < round; ++i) m.h.engine().random().integer(0, 9);
        ASSERT_TRUE(m.h.tap("rateusButton"));
        std::vector<engine::Object*> parts{m.h.tryObject(game::kGrownUpCheck)};
        ASSERT_NE(parts[0], nullptr);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            engine::Object& o = *parts[i];
            for (engine::Object* child : o.children()) parts.push_back(child);
            if (o.sprite()) {
                EXPECT_TRUE(named.contains(o.sprite()->image().name)) << o.sprite()->image().name;
            }
            if (o.sound()) {
                EXPECT_TRUE(heard.contains(o.sound()->def().clip)) << o.sound()->def().clip;
            }
        }
    }
}

TEST(GrownUpCheck, TheKeyboardAnswersWithinTheQuestionOnly) {
    CheckedMenu m;
    ASSERT_TRUE(m.h.tap("rateusButton"));
    std::string right = m.answerButton();
    std::set<std::string> focused;
    for (int i = 0; i < 6 && m.gate(); ++i) {
        m.h.key(engine::Key::Tab);
        engine::Object* f = m.h.engine().input().focus().focused(m.h.scene());
        ASSERT_NE(f, nullptr);
        focused.insert(f->name());
        if (f->name() == right) m.h.key(engine::Key::Enter);
    }
    EXPECT_EQ(m.gate(), nullptr);
    for (const std::string& name : focused) EXPECT_EQ(name.rfind("gate", 0), 0u) << name << " is behind the question";
    EXPECT_EQ(m.opened().size(), 1u);
}

TEST(GrownUpCheck, ALoadTakesTheQuestionAwayUnanswered) {
    CheckedMenu m;
    ASSERT_TRUE(m.h.tap("playButton"));  // scene 1 follows in 9 s
    ASSERT_TRUE(m.h.tap("rateusButton"));
    ASSERT_TRUE(m.h.stepUntil([&] { return m.h.scene().index() == 1; }, 10));
    EXPECT_EQ(m.gate(), nullptr);
    EXPECT_TRUE(m.opened().empty());
}

// With the check off a tap leaves at once, as the game's Parts have it: no question, no "gate".
TEST(GrownUpCheck, SwitchedOffTheTapLeavesInTheSameFrame) {
    Launch plain;
    ASSERT_TRUE(plain.h.loadScene(11));
    plain.h.stepSeconds(2);
    std::size_t mark = plain.h.mark();
    ASSERT_TRUE(plain.h.tap("rateusButton"));
    ASSERT_EQ(plain.h.platform().openedUrls().size(), 1u);
    EXPECT_TRUE(plain.h.eventsOfType("gate").empty());
    EXPECT_EQ(plain.h.eventsOfType("url", mark).front().t, plain.h.eventsOfType("tap", mark).front().t);
    EXPECT_EQ(plain.h.tryObject(game::kGrownUpCheck), nullptr);
}

// Questions over many draws: a young child cannot guess them, a grown-up reads them at once.
TEST(GrownUpQuestion, FourDistinctNumbersOneRightInAnyPlace) {
    engine::Random random(7);
    std::set<int> rightPlaces;
    std::set<std::pair<int, int>> asked;
    for (int i = 0; i < 300; ++i) {
        game::GrownUpQuestion q = game::drawQuestion(random);
        ASSERT_GE(q.a, 3);
        ASSERT_LE(q.a, 9);
        ASSERT_GE(q.b, 3);
        ASSERT_LE(q.b, 9);
        std::set<int> numbers(q.answers.begin(), q.answers.end());
        ASSERT_EQ(numbers.size(), 4u) << q.a << "x" << q.b;
        EXPECT_EQ(std::count(q.answers.begin(), q.answers.end(), q.right()), 1);
        for (int n : q.answers) EXPECT_TRUE(n >= 1 && n <= 99) << n;
        rightPlaces.insert(static_cast<int>(std::find(q.answers.begin(), q.answers.end(), q.right()) - q.answers.begin()));
        asked.insert({q.a, q.b});
    }
    EXPECT_EQ(rightPlaces.size(), 4u);
    EXPECT_GT(asked.size(), 40u);
}

}  // namespace
