// Painting only what changed: the tiles a frame's primitives touch, hashed
// in paint order, and a frame repainted in the damaged tiles only has the
// pixels of the same frame painted whole.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "backends/headless/platform.h"
#include "backends/sdl/damage.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/screenshot.h"
#include "engine/core/engine.h"
#include "tests/sdl/same_pixels.h"

namespace {

using player::Damage;
using player::ScreenRect;

TEST(Damage, TilesWhoseHashesChangedMergedIntoRectangles) {
    Damage d;
    auto frame = [&](std::vector<std::pair<ScreenRect, std::uint64_t>> prims, bool whole = false) {
        d.begin(300, 200);  // 5 x 4 tiles, the last column 44 wide, the last row 8 tall
        for (auto [box, hash] : prims) d.add(box, hash);
        return d.finish(whole);
    };
    const ScreenRect back{0, 0, 300, 200}, a{10, 10, 20, 20}, b{70, 70, 100, 60};
    EXPECT_EQ(frame({{back, 1}, {a, 2}}), (std::vector<ScreenRect>{back})) << "the first frame is whole";
    EXPECT_TRUE(d.whole());
    EXPECT_TRUE(frame({{back, 1}, {a, 2}}).empty()) << "nothing changed";
    // b comes: the tiles it touches (columns 1-2, rows 1-2), one rectangle.
    EXPECT_EQ(frame({{back, 1}, {a, 2}, {b, 3}}), (std::vector<ScreenRect>{{64, 64, 128, 128}}));
    EXPECT_FALSE(d.whole());
    EXPECT_TRUE(d.touches({100, 100, 1, 1}));
    EXPECT_FALSE(d.touches(a));
    // a and b overlap nowhere, so their order is their tiles' own; over a shared tile it is not.
    const ScreenRect c{20, 20, 60, 10};
    frame({{back, 1}, {a, 2}, {c, 4}});
    EXPECT_EQ(frame({{back, 1}, {c, 4}, {a, 2}}), (std::vector<ScreenRect>{{0, 0, 64, 64}})) << "a swap in the order";
    // Runs along a row; a run under one of the same span lengthens it.
    frame({{back, 1}});
    EXPECT_EQ(frame({{back, 1}, {{0, 0, 10, 130}, 5}, {{200, 0, 100, 10}, 6}}),
              (std::vector<ScreenRect>{{0, 0, 64, 192}, {192, 0, 108, 64}}));
    EXPECT_EQ(frame({{back, 1}}, true), (std::vector<ScreenRect>{back})) << "asked whole";
    d.begin(320, 200);
    d.add({0, 0, 320, 200}, 1);
    EXPECT_EQ(d.finish(false), (std::vector<ScreenRect>{{0, 0, 320, 200}})) << "a new size";
}

// Frames of a small scene painted twice, into two surfaces: once as the
// window paints them (the damaged tiles only) and once whole.
class Repainting : public ::testing::Test {
protected:
    static constexpr int kW = 256, kH = 144;

    Repainting() {
        std::filesystem::create_directories(dir_);
        // "halves": 8x4, left half red, right half blue; "white": 4x4.
        std::vector<unsigned char> halves(8 * 4 * 4);
        for (int i = 0; i < 32; ++i) {
            unsigned char* p = &halves[std::size_t(i) * 4];
            p[0] = i % 8 < 4 ? 255 : 0, p[1] = 0, p[2] = i % 8 < 4 ? 0 : 255, p[3] = 255;
        }
        stbi_write_png((dir_ / "halves.png").string().c_str(), 8, 4, 4, halves.data(), 32);
        std::vector<unsigned char> white(4 * 4 * 4, 255);
        stbi_write_png((dir_ / "white.png").string().c_str(), 4, 4, 4, white.data(), 16);
        e_.camera().setScreenSize(kW, kH);
    }
    ~Repainting() override { std::filesystem::remove_all(dir_); }

    // A scene of a backdrop and two sprites, past its fade-in.
    void scene(int index) {
        engine::Scene& s = e_.startEmptyScene(index, "Plain");
        s.create("backdrop").setSprite({"white", {12, 7}}, {0.9f, 0.8f, 0.6f, 1}, 0);
        s.create("a").setSprite({"halves", {2, 1}}, engine::kShown, 1);
        engine::Object& b = s.create("b");
        b.setSprite({"white", {1, 1}}, {0, 0.5f, 0, 1}, 2);
        b.setPosition({3, 1, 0});
        frame();
        for (int i = 0; i < 30; ++i) e_.step();
        frame();
    }
    engine::Object& at(const char* name) { return e_.scene().find(name); }
    // Both ways; the pixels must agree. What the window would present.
    std::vector<ScreenRect> frame() {
        full_.repaintAll();
        full_.drawFrame(e_);
        damaged_.drawFrame(e_);
        EXPECT_TRUE(sdltest::samePixels(painted_.surface(), whole_.surface()));
        return damaged_.changed();
    }

    std::filesystem::path dir_ = std::filesystem::temp_directory_path() / ("jf_damage_" + std::to_string(::getpid()));
    headless::HeadlessPlatform platform_;
    engine::Engine e_{{}, platform_};
    player::Offscreen painted_{kW, kH, SDL_PIXELFORMAT_XRGB8888}, whole_{kW, kH, SDL_PIXELFORMAT_XRGB8888};
    player::Renderer damaged_{painted_.surface(), dir_, nullptr}, full_{whole_.surface(), dir_, nullptr};
};

TEST_F(Repainting, WhatChangedIsRepaintedAndTheFrameIsTheSame) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a sprite moving", [this] { at("a").setPosition({1.5f, -1, 0}); }},
        {"a sprite turning", [this] { at("a").setEuler({0, 0, 30}); }},
        {"a sprite going", [this] { at("b").setActive(false); }},
        {"a sprite coming", [this] {
             e_.scene().create("c").setSprite({"white", {0.5f, 0.5f}}, {1, 0, 1, 1}, 3);
         }},
        {"mirrored", [this] { at("a").setLocalScale({-1, 1, 1}); }},
        {"tinted", [this] { at("a").sprite()->setColour({1, 0.5f, 0.5f, 1}); }},
        {"faded", [this] { at("b").sprite()->setFade(0.5f); }},
        {"the same two boxes in the other order", [this] {
             at("b").setPosition({0, 0, 0});
             frame();
             at("b").sprite()->setOrder(0);
             at("a").sprite()->setOrder(2);
         }},
    };
    int index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene(index++);
        EXPECT_TRUE(frame().empty()) << "a frame like the last one repaints nothing";
        c.change();
        std::vector<ScreenRect> changed = frame();
        EXPECT_FALSE(changed.empty());
        EXPECT_NE(changed, (std::vector<ScreenRect>{{0, 0, kW, kH}})) << "not the whole frame";
        // A mirrored copy is made off the frame and drawn once it is there: the same pixels.
        damaged_.textures().waitIdle();
        full_.textures().waitIdle();
        frame();
    }
}

TEST_F(Repainting, AMissingPictureOnceItArrivesAndANewTarget) {
    scene(1);
    at("b").sprite()->setImage({"late", {1, 1}});
    EXPECT_FALSE(frame().empty()) << "drawn as a checker";
    EXPECT_TRUE(frame().empty());
    std::vector<unsigned char> white(4 * 4 * 4, 255);
    stbi_write_png((dir_ / "late.png").string().c_str(), 4, 4, 4, white.data(), 16);
    for (player::Renderer* r : {&damaged_, &full_}) r->textures().keepOnly({"white", "halves"});
    std::vector<ScreenRect> changed = frame();
    EXPECT_FALSE(changed.empty()) << "the picture replaces the checker";
    EXPECT_NE(changed, (std::vector<ScreenRect>{{0, 0, kW, kH}}));

    // A resized window's surface: painted whole.
    player::Offscreen bigger(kW * 2, kH * 2, SDL_PIXELFORMAT_XRGB8888), biggerWhole(kW * 2, kH * 2, SDL_PIXELFORMAT_XRGB8888);
    damaged_.setTarget(bigger.surface());
    full_.setTarget(biggerWhole.surface());
    full_.drawFrame(e_);
    damaged_.drawFrame(e_);
    EXPECT_EQ(damaged_.changed(), (std::vector<ScreenRect>{{0, 0, kW * 2, kH * 2}}));
    EXPECT_TRUE(sdltest::samePixels(bigger.surface(), biggerWhole.surface()));
    // Asked to (the window was uncovered): whole again.
    damaged_.repaintAll();
    damaged_.drawFrame(e_);
    EXPECT_EQ(damaged_.changed(), (std::vector<ScreenRect>{{0, 0, kW * 2, kH * 2}}));
}

}  // namespace
