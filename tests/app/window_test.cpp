// What the window reads ahead of the frames that need it.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/window.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/screenshot.h"
#include "game/shell/grown_up_check.h"
#include "tests/game/stage_fixture.h"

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

}  // namespace
