// The rating dialog on a small fixture scene: the stars, the close and rate
// buttons, and the "IsRated" store rules of the prompt.
#include <algorithm>

#include <unistd.h>

#include <gtest/gtest.h>

#include "game/shell/rate_menu.h"
#include "game/settings.h"
#include "shell_fixture.h"

namespace {

using shelltest::Launch;

// Builds the rating dialog by hand in an empty scene and checks its stars, its buttons and the
// stored IsRated value. Dialog wires the buttons to operations on a RateMenu component, so a tap
// takes the route from button to named operation to script. prompt() raises the dialog according
// to the store: an absent key becomes 0, 0 shows it again, and 1 keeps it hidden. Rating stores 1
// and opens the store page. The restart test skips the dialog and calls Rate() directly.
constexpr int kStars = 5;

// root "ratingMenu" (inactive) > "Stars" > "star1".."star5" > "star1On".."star5On" (UI images),
// plus the close and rate buttons; the dialog's script sits on "RateMenu".
struct Dialog : Launch {
    Dialog() {
        engine::Scene& s = h.engine().startEmptyScene(9, "RateMenu");
        engine::Object& root = s.create("ratingMenu");
        engine::Object& stars = s.create("Stars", {}, &root);
        for (int i = 1; i <= kStars; ++i) {
            std::string name = "star" + std::to_string(i);
            engine::Object& star = s.create(name, {}, &stars);
            // The centres run from -1.1 for star 1 to 2.5 for star 5. At 0.9 apart and 0.8 wide,
            // the colliders leave a gap of 0.1, so a tap meets one star.
            star.setPosition({-2.0f + i * 0.9f, 0});
            star.setCollider({.size = {0.8f, 0.8f}});
            star.setButton({.onTap = "SelectStars", .target = "RateMenu", .arg = i});
            s.create(name + "On", {}, &star).setImage("star_on", false);
        }
        button(s, root, "closeButton", "closeRateMenu", {2.5f, 1.6f});
        button(s, root, "rateButton", "Rate", {0, -1.3f});
        root.setActive(false);
        // The script sits on its own object outside ratingMenu, so hiding the dialog does not
        // deactivate the script.
        menu = &s.create("RateMenu").addComponent<game::RateMenu>();
        // Both references are set before the first step, so the component has them when it starts
        // running.
        menu->menu = &root;
        menu->Stars = &stars;
        h.step();
    }
    static void button(engine::Scene& s, engine::Object& root, const char* name, const char* op, engine::Vec2 at) {
        engine::Object& b = s.create(name, {}, &root);
        b.setPosition({at.x, at.y});
        b.setCollider({.size = {1, 0.8f}});
        b.setButton({.onTap = op, .target = "RateMenu"});
    }
    // Reads the row from star 1 upwards, so index 0 of the result is star 1.
    std::vector<bool> lit() {
        std::vector<bool> out;
        for (int i = 1; i <= kStars; ++i) out.push_back(at("star" + std::to_string(i) + "On").image()->enabled());
        return out;
    }
    void prompt() { game::raiseRatingPrompt(h.engine().store(), at("ratingMenu")); }
    bool shown() { return at("ratingMenu").activeSelf(); }
    engine::Store& store() { return h.engine().store(); }
    game::RateMenu* menu = nullptr;
};

TEST(RateMenu, ThirdStarThenFirstLeavesExactlyOneSelected) {
    Dialog d;
    d.prompt();
    ASSERT_TRUE(d.h.tap("star3"));
    EXPECT_EQ(d.lit(), (std::vector<bool>{true, true, true, false, false}));
    // Choosing a lower star must also switch off the ones above it, not just light its own.
    ASSERT_TRUE(d.h.tap("star1"));
    EXPECT_EQ(d.lit(), (std::vector<bool>{true, false, false, false, false}));
}

TEST(RateMenu, StarCountsOutsideTheRowAreClamped) {
    const struct {
        int i;
        int expectLit;
    } cases[] = {{0, 0}, {-3, 0}, {kStars, kStars}, {kStars + 4, kStars}};
    for (auto c : cases) {
        Dialog d;
        // Two stars are lit first, so a choice of 0 or -3 has to switch them off rather than find
        // the row already dark.
        d.menu->SelectStars(2);
        // Called by name with an argument, as a button would do it. A value of 9 is clamped to 5,
        // and -3 to 0.
        d.menu->call("SelectStars", c.i);
        auto lit = d.lit();
        EXPECT_EQ(std::count(lit.begin(), lit.end(), true), c.expectLit) << c.i;
        EXPECT_TRUE(d.h.errors().empty()) << c.i;
    }
}

TEST(RateMenu, IsRatedGoesFromAbsentToZeroToOne) {
    Dialog d;
    ASSERT_FALSE(d.store().has(game::kIsRated));
    d.prompt();
    EXPECT_EQ(d.store().get(game::kIsRated, -1), 0);
    EXPECT_TRUE(d.shown());

    ASSERT_TRUE(d.h.tap("closeButton"));  // closed without rating: asked again next time
    EXPECT_FALSE(d.shown());
    // Closing leaves the 0 in place, and that is what lets the next prompt show the dialog again.
    EXPECT_EQ(d.store().get(game::kIsRated, -1), 0);
    d.prompt();
    EXPECT_TRUE(d.shown());

    ASSERT_TRUE(d.h.tap("rateButton"));
    EXPECT_EQ(d.store().get(game::kIsRated, -1), 1);
    EXPECT_TRUE(d.shown());  // the dialog stays open
    game::GameSettings s = game::gameSettings(d.h.engine().settings());
    ASSERT_EQ(d.h.platform().openedUrls().size(), 1u);
    EXPECT_EQ(d.h.platform().openedUrls()[0],
              "https://" + s.storeHost + "/store/apps/details?id=" + engine::urlEncode(d.h.engine().settings().applicationId()));

    ASSERT_TRUE(d.h.tap("closeButton"));
    d.prompt();
    EXPECT_FALSE(d.shown());  // never again
    EXPECT_EQ(d.store().get(game::kIsRated, -1), 1);
}

TEST(RateMenu, RatingSurvivesARestartThroughTheStoreFile) {
    auto dir = std::filesystem::temp_directory_path() / ("jf-rate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    headless::HarnessConfig config = Launch::withGame();
    config.storeFile = dir / "store.json";
    {
        Launch first(shelltest::noneReady(), config);
        engine::Scene& s = first.h.engine().startEmptyScene(9, "RateMenu");
        auto& menu = s.create("RateMenu").addComponent<game::RateMenu>();
        // The menu and Stars references stay unset here, so Rate() must store its value without
        // needing them.
        menu.Rate();
    }
    {
        Launch second(shelltest::noneReady(), config);
        EXPECT_EQ(second.h.engine().store().get(game::kIsRated, -1), 1);
    }
    // Both runs have ended by now, so neither engine still uses the directory being removed.
    std::filesystem::remove_all(dir);
}

}  // namespace
