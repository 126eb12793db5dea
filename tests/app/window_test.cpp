// What the window reads ahead of the frames that need it.
#include <set>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/autoplay/autoplay.h"
#include "app/session.h"
#include "app/window.h"
#include "backends/headless/platform.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/screenshot.h"
#include "game/shell/grown_up_check.h"
#include "tests/game/stage_fixture.h"
#include "tests/sdl/same_pixels.h"

namespace {

constexpr int kMenu = 11;

// A grown-up's question comes over the menu at a tap, named by no scene
// file: kept, its pictures are read with the menu's, not in the frame it
// comes up in.
TEST(WindowReadsAhead, TheGrownUpCheckWithTheSceneShown) {
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "not kept");
        stagetest::Stage s(kMenu);
        engine::Engine& e = s.h.engine();
        player::Offscreen target(64, 36, SDL_PIXELFORMAT_XRGB8888);
        player::Renderer renderer(target.surface(), e.config().assetsDir / "art", nullptr);
        if (kept) app::keepWhatComesOver(renderer);
        renderer.drawFrame(e);
        renderer.textures().waitIdle();
        renderer.textures().settle();
        renderer.textures().waitIdle();
        EXPECT_TRUE(renderer.textures().ready({"bg_menu"}));
        EXPECT_EQ(renderer.textures().ready(game::grownUpCheckImages()), kept);
    }
}

// The autoplay player plays from the splash through the menu and the first stage (scene
// changes and their fades, the advert's card, drags, the idle hint's hand),
// each frame painted as the window paints it, only what changed, and
// painted whole beside it: the same pixels at every frame.
TEST(WindowPaintsWhatChanged, TheSamePixelsAsPaintedWhole) {
    app::Options options;
    options.assetsDir = JF_BUILT_ASSETS;
    options.scene = 0;
    headless::HeadlessPlatform platform;
    app::Session session(options, platform, {});
    engine::Engine& e = session.engine();
    app::Autoplay autoplay(e, 1);
    constexpr int kW = 320, kH = 180;
    player::Offscreen painted(kW, kH, SDL_PIXELFORMAT_XRGB8888), whole(kW, kH, SDL_PIXELFORMAT_XRGB8888);
    const auto art = e.config().assetsDir / "art";
    player::Renderer damaged(painted.surface(), art, nullptr), full(whole.surface(), art, nullptr);
    e.setLoadGate([&](int index) { return !e.hasScene() || (damaged.ready(e, index) && full.ready(e, index)); });
    std::set<int> scenes;
    long frames = 0, partial = 0, unchanged = 0;
    while (!autoplay.finished() && !autoplay.stuck() && scenes.size() < 4) {
        autoplay.beforeStep();
        session.step();
        if (!e.hasScene()) continue;
        scenes.insert(e.scene().index());
        full.repaintAll();
        for (player::Renderer* r : {&damaged, &full}) {
            r->textures().hold();
            r->drawFrame(e);
            r->textures().waitIdle();
        }
        ++frames;
        ASSERT_TRUE(sdltest::samePixels(painted.surface(), whole.surface()))
            << "frame " << frames << " of scene " << e.scene().index();
        const auto& changed = damaged.changed();
        unchanged += changed.empty();
        partial += !changed.empty() && changed != std::vector<player::ScreenRect>{{0, 0, kW, kH}};
    }
    EXPECT_FALSE(autoplay.stuck()) << *autoplay.stuck();
    EXPECT_EQ(scenes.size(), 4u);
    // Most frames change a part of the screen, or none of it.
    EXPECT_GT(partial + unchanged, frames / 2) << partial << " partial, " << unchanged << " unchanged of " << frames;
}

}  // namespace
