// The main menu: arrival, the 9 s loading bar, the privacy notice and the web pages.
#include <algorithm>

#include <gtest/gtest.h>

#include "game/interaction/effects.h"
#include "game/shell/web_pages.h"
#include "game/settings.h"
#include "shell_fixture.h"

namespace {

using shelltest::Launch;

// Drives menu scene 11 through the headless harness: buttons are tapped by object name, frames are
// stepped, and the results are read from the objects and the recorded events. Each MainMenu test
// builds a fresh Menu, which loads the scene and runs one step; tests that press buttons step two
// seconds first, to get past the arrival. press() keeps the landing time in tapped, and the
// nine-second loading is measured from it. Marks in the event log limit a check to what came
// later. The last test uses a bare engine without settings instead of the scene.
struct Menu : Launch {
    Menu() {
        EXPECT_TRUE(h.loadScene(11));
        h.step();  // the scene starts
        EXPECT_TRUE(h.errors().empty()) << h.errors().front();
    }
    double tapped = 0;
    void press(const char* button) {
        EXPECT_TRUE(h.tap(button));
        // When the tap returns, the clock is one frame past the landing, so 1/60 s is taken off.
        tapped = h.engine().time() - 1.0 / 60;  // the tap lands on the gesture's second frame
    }
};

TEST(MainMenu, OpeningHidesTheBarAndDropsTheTitle) {
    Menu m;
    EXPECT_EQ(m.at("barTop").sprite()->colour(), (engine::Colour{1, 1, 0, 1}));
    // A zero scale on one axis leaves nothing to draw, so barBase2 may be flattened on y while the
    // other two are flattened on x.
    EXPECT_EQ(m.at("barTop").localScale().x, 0);
    EXPECT_EQ(m.at("barBase1").localScale().x, 0);
    EXPECT_EQ(m.at("barBase2").localScale().y, 0);
    EXPECT_TRUE(m.h.saw("sound", {{"name", "titleArrival"}, {"action", "play"}}));

    m.h.stepSeconds(1.05);
    // The drop must be finished by 1.05 s, since the title has to rest within 0.001 of y 1.08.
    EXPECT_NEAR(m.at("title").position().y, 1.08, 1e-3);
    EXPECT_NE(m.at("title").getComponent<game::ArrowEffect>(), nullptr);
    EXPECT_TRUE(m.h.saw("sound", {{"name", "buttonArrival"}, {"action", "play"}}));

    m.h.stepSeconds(0.5);  // 1.55 s: buttons grown, colliders not yet resized
    EXPECT_NEAR(m.at("playButton").localScale().x, 1, 1e-3);
    EXPECT_EQ(m.at("playButton").getComponent<game::ButtonEffect>(), nullptr);
    // Grown in on their pads, the buttons are drawn at their art's own size.
    for (const char* b : {"playButton", "rateusButton", "privacy"}) {
        const engine::Sprite& sprite = *m.at(b).sprite();
        EXPECT_NEAR(sprite.bounds().size().x, sprite.image().size.x, 1e-3) << b;
        EXPECT_NEAR(sprite.bounds().size().y, sprite.image().size.y, 1e-3) << b;
    }
    m.h.stepSeconds(0.2);  // 1.75 s
    EXPECT_EQ(m.at("privacy").collider()->size(), (engine::Vec2{1.7f, 0.7f}));
    EXPECT_EQ(m.at("rateusButton").collider()->size(), (engine::Vec2{1, 1}));
    for (const char* b : {"playButton", "rateusButton", "privacy"}) {
        EXPECT_NE(m.at(b).getComponent<game::ButtonEffect>(), nullptr) << b;
        // Those sizes are in the buttons' own units: on their pads a child's finger finds them.
        engine::Vec3 scale = m.at(b).worldScale();
        engine::Vec2 size = m.at(b).collider()->size();
        // The shorter side decides. The privacy collider is 0.7 high, so its world scale must
        // exceed 1.3 / 0.7, about 1.86.
        EXPECT_GT(std::min(size.x * scale.x, size.y * scale.y), 1.3f) << b;
    }
}

TEST(MainMenu, PlayFillsTheBarForNineSecondsThenLeaves) {
    Menu m;
    m.h.stepSeconds(2);
    std::size_t mark = m.h.mark();
    m.press("playButton");
    EXPECT_EQ(m.at("barTop").sprite()->colour(), engine::kShown);
    EXPECT_EQ(m.at("barBase1").localScale().x, 1);
    EXPECT_FALSE(m.buttonEnabled("playButton"));

    m.h.stepSeconds(4.5);
    // 4.5 s of 9 s is half the bar. The 0.02 margin equals 0.18 s of filling, which absorbs the
    // frames used by the tap.
    EXPECT_NEAR(m.at("barTop").localScale().x, 0.5, 0.02);
    EXPECT_EQ(m.at("barTop").localScale().y, 1);

    // A disabled play button ignores taps: no second fill.
    std::size_t again = m.h.mark();
    // The new mark matters: the first press already logged a tap on playButton, and a search from
    // the older mark would find it.
    m.h.tap("playButton");
    EXPECT_FALSE(m.h.saw("tap", {{"name", "playButton"}}, again));

    // The menu is gone once scene 1 has loaded, so the bar is read on every frame before.
    float bar = 0;
    // About 4.5 s of filling remain, so a limit of 6 leaves room. The bar keeps its last reading
    // once barTop is gone. An error ends the wait too; the time and fill checks below tell the two
    // endings apart.
    ASSERT_TRUE(m.h.stepUntil([&] {
        if (const engine::Object* top = m.h.tryObject("barTop")) bar = top->localScale().x;
        return m.h.saw("scene", {{"index", 1}}, mark) || !m.h.errors(mark).empty();
    }, 6));
    double left = m.h.engine().time() - m.tapped;
    EXPECT_NEAR(left, 9, 2.0 / 60);
    EXPECT_NEAR(bar, 1, 0.01);
    // A fresh interstitial is requested just before scene 1.
    EXPECT_EQ(m.count("ad", {{"network", "pelican"}, {"kind", "interstitial"}, {"action", "request"}}, mark), 1);
}

TEST(MainMenu, NoticeMakesTheMenuInertAndClosingItKeepsPlayInertWhileLoading) {
    Menu m;
    m.h.stepSeconds(2);
    m.press("playButton");
    // The next press() overwrites tapped, so the start of the loading is saved here.
    double firstPress = m.tapped;
    m.h.stepSeconds(2);

    m.press("privacy");
    EXPECT_EQ(m.at("notice").localScale().x, 1);
    for (const char* b : {"playButton", "rateusButton", "privacy"}) {
        EXPECT_FALSE(m.buttonEnabled(b)) << b;
        EXPECT_FALSE(m.at(b).collider()->enabled()) << b;
    }
    std::size_t inert = m.h.mark();
    m.h.tap("rateusButton");
    EXPECT_TRUE(m.h.find("url", {}, inert).empty());

    m.press("noticeClose");
    EXPECT_EQ(m.at("notice").localScale().x, 0);
    EXPECT_TRUE(m.buttonEnabled("rateusButton"));
    EXPECT_TRUE(m.buttonEnabled("privacy"));
    EXPECT_FALSE(m.buttonEnabled("playButton"));  // the bar is filling: no second press, no second advert
    // The collider comes back although the button stays disabled: the two flags are restored
    // separately.
    EXPECT_TRUE(m.at("playButton").collider()->enabled());

    std::size_t mark = m.h.mark();
    m.h.tap("playButton");
    EXPECT_FALSE(m.h.saw("tap", {{"name", "playButton"}}, mark));
    ASSERT_TRUE(m.h.stepUntil([&] { return m.h.saw("scene", {{"index", 1}}, mark) || !m.h.errors(mark).empty(); }, 10));
    // Still nine seconds from the first press, so neither the open notice nor the extra tap paused
    // or restarted the loading.
    EXPECT_NEAR(m.h.engine().time() - firstPress, 9, 2.0 / 60);
}

TEST(MainMenu, ClosingTheNoticeBeforePlayOffersPlayAgain) {
    Menu m;
    m.h.stepSeconds(2);
    m.press("privacy");
    m.press("noticeClose");
    for (const char* b : {"playButton", "rateusButton", "privacy"}) {
        EXPECT_TRUE(m.buttonEnabled(b)) << b;
        EXPECT_TRUE(m.at(b).collider()->enabled()) << b;
    }
}

TEST(MainMenu, RateAndPolicyOpenTheirPagesAndLeaveIsRatedAlone) {
    Menu m;
    // The space and the ampersand must be percent-encoded as %20 and %26; a bare ampersand would
    // start another query parameter.
    m.h.platform().setApplicationId("com.example.jam factory&x");
    m.h.stepSeconds(2);
    m.press("rateusButton");
    // The rate button has to be pressed before this, because the open notice makes it inert. The
    // policy link is then tapped with the notice showing.
    m.press("privacy");
    m.press("policyLink");
    game::GameSettings settings = game::gameSettings(m.h.engine().settings());
    ASSERT_EQ(m.h.platform().openedUrls().size(), 2u);
    EXPECT_EQ(m.h.platform().openedUrls()[0],
              "https://" + settings.storeHost + "/store/apps/details?id=com.example.jam%20factory%26x");
    EXPECT_EQ(m.h.platform().openedUrls()[1], "https://" + settings.makerHost + "/privacy-policy.html");
    // Opening the store page from the menu leaves the key absent, unlike rating through the
    // dialog, which stores 1.
    EXPECT_FALSE(m.h.engine().store().has("IsRated"));
    EXPECT_EQ(m.h.scene().index(), 11);
}

TEST(WebPages, HostThatIsNotAPlainHostNameOpensNothing) {
    headless::HeadlessPlatform platform("com.example.jamfactory");
    engine::Engine bare({.keepEvents = true}, platform);  // no settings: empty hosts
    game::openWebPage(bare, game::storePageAddress(bare));
    game::openWebPage(bare, game::policyPageAddress(bare));
    EXPECT_TRUE(platform.openedUrls().empty());
    // Each refused address logs one error, so two calls give two, and the platform is not asked to
    // open anything.
    EXPECT_EQ(bare.events().ofType("error").size(), 2u);
}

}  // namespace
