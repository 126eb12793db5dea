// What the player draws, read from the draw list and from pixels of the
// software renderer; no display is needed.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <sys/stat.h>

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "backends/headless/platform.h"
#include "backends/sdl/draw_list.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/screenshot.h"
#include "tests/game/stage_fixture.h"
#include "engine/core/engine.h"
#include "engine/data/read_ahead.h"
#include "engine/data/scene_loader.h"
#include "engine/data/scene_strings.h"
#include "game/shell/grown_up_check.h"

namespace {

using engine::Colour;
using engine::ImageInfo;
using engine::Vec2;
using engine::Vec3;

class SceneDrawing : public ::testing::Test {
protected:
    SceneDrawing() : engine_({}, platform_) { engine_.startEmptyScene(1, "Test"); }

    engine::Object& sprite(const std::string& name, int order, ImageInfo image = {"box", {1, 1}, {0.5f, 0.5f}},
                           Colour colour = engine::kShown) {
        engine::Object& o = engine_.scene().create(name);
        o.setSprite(std::move(image), colour, order);
        return o;
    }
    player::DrawList list() {
        player::ScreenMapping map(engine_.camera().view(), engine::kNativeWidth, engine::kNativeHeight);
        return player::buildDrawList(engine_.scene(), catalogue_, map);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const player::DrawItem& item : list()) out.push_back(item.object->name());
        return out;
    }

    headless::HeadlessPlatform platform_;
    engine::Engine engine_;
    engine::Catalogue catalogue_;
};

TEST_F(SceneDrawing, DrawsByOrderThenCreationSkippingHiddenAndInactive) {
    sprite("front", 5);
    sprite("backA", -2);
    sprite("middle", 1);
    sprite("backB", -2);
    sprite("invisible", 3, {"box"}, engine::kHidden);
    engine::Object& parent = sprite("offParent", 0);
    sprite("offChild", 9).setParent(&parent);
    parent.setActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"backA", "backB", "middle", "front"}));

    // A changed order takes effect on the next frame drawn.
    engine_.scene().find("backB").sprite()->setOrder(7);
    EXPECT_EQ(names(), (std::vector<std::string>{"backA", "middle", "front", "backB"}));
}

// A sprite's fade is drawn on top of its colour's alpha; faded out it is not drawn.
TEST_F(SceneDrawing, AFadeScalesTheDrawnAlpha) {
    sprite("half", 1, {"box"}, {1, 0.5f, 1, 0.8f}).sprite()->setFade(0.5f);
    sprite("gone", 2).sprite()->setFade(0);
    player::DrawList l = list();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].object->name(), "half");
    EXPECT_FLOAT_EQ(l[0].colour.a, 0.4f);
    EXPECT_FLOAT_EQ(l[0].colour.g, 0.5f);
}

TEST_F(SceneDrawing, ParticlesSitAboveTheirEmitterAndUiImagesOnTop) {
    catalogue_.addImage({"spark", {0.2f, 0.1f}, {0.5f, 0.5f}});
    catalogue_.addImage({"star", {0.5f, 0.5f}, {0.5f, 0.5f}});
    engine::Object& star = engine_.scene().create("starOn");
    star.setImage("star", true);
    engine::Object& starOff = engine_.scene().create("starOff");
    starOff.setImage("star", false);
    sprite("low", 0);
    engine::Object& withSprite = sprite("emitter", 1);
    engine::ParticleDef def;
    def.image = "spark";
    def.burst = 2;
    def.gravity = 0;
    withSprite.setParticles(def);
    sprite("high", 2);
    engine::Object& bare = engine_.scene().create("bareEmitter");
    bare.setParticles(def);
    withSprite.particles()->play();
    bare.particles()->play();
    withSprite.particles()->simulate(0.01f);
    bare.particles()->simulate(0.01f);

    std::vector<std::string> order = names();
    EXPECT_EQ(order, (std::vector<std::string>{"low", "emitter", "emitter", "emitter", "high", "bareEmitter",
                                               "bareEmitter", "starOn"}));
    // A particle keeps its image's aspect at its current size.
    const player::DrawItem p = list()[2];
    EXPECT_EQ(p.kind, player::DrawKind::Particle);
    engine::Rect box = player::screenBox(p);
    EXPECT_NEAR((box.max.x - box.min.x) / (box.max.y - box.min.y), 2.0, 1e-3);
}

// The drawn quad must cover exactly the sprite's rendered bounds, which drops
// and taps are tested against.
TEST_F(SceneDrawing, DrawnQuadMatchesRenderedBounds) {
    struct Case {
        const char* what;
        Vec3 position, euler, scale;
        Vec2 pivot;
        bool flipX;
        Vec3 parentPosition, parentEuler, parentScale;
        float pixelsPerUnit = engine::kPixelsPerUnit;
    };
    const Case cases[] = {
        {"centred", {1, -1}, {}, {1, 1, 1}, {0.5f, 0.5f}, false, {}, {}, {1, 1, 1}},
        {"bottom-left pivot", {-2, 0.5f}, {}, {2, 0.5f, 1}, {0, 0}, false, {}, {}, {1, 1, 1}},
        {"mirrored about an off-centre pivot", {0, 0}, {}, {1, 1, 1}, {0.2f, 0.3f}, true, {}, {}, {1, 1, 1}},
        {"negative scale", {0.5f, 0}, {}, {-1.5f, 1, 1}, {0.3f, 0.5f}, false, {}, {}, {1, 1, 1}},
        {"rotated", {1, 1}, {0, 0, 30}, {1, 2, 1}, {0.5f, 0.1f}, false, {}, {}, {1, 1, 1}},
        {"in a turned, scaled parent", {1, 0}, {0, 0, -45}, {1, 1, 1}, {0.5f, 0.5f}, true, {-1, 1}, {0, 0, 90}, {0.5f, 2, 1}},
        {"drawn denser in a scaled parent", {0, 0}, {0, 0, 5}, {1, 1, 1}, {0.5f, 0.5f}, false, {2, -1}, {}, {1.6f, 1.6f, 1}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.startEmptyScene(1, "Test");
        engine::Object& parent = engine_.scene().create("parent");
        parent.setLocalPosition(c.parentPosition);
        parent.setLocalEuler(c.parentEuler);
        parent.setLocalScale(c.parentScale);
        engine::Object& o = sprite("thing", 0, {"box", {1.6f, 0.9f}, c.pivot});
        o.setParent(&parent);
        o.setLocalPosition(c.position);
        o.setLocalEuler(c.euler);
        o.setLocalScale(c.scale);
        o.sprite()->setFlipX(c.flipX);
        o.sprite()->setPixelsPerUnit(c.pixelsPerUnit);

        player::ScreenMapping map(engine_.camera().view(), engine::kNativeWidth, engine::kNativeHeight);
        player::DrawList drawn = list();
        ASSERT_EQ(drawn.size(), 1u);
        engine::Rect box = player::screenBox(drawn[0]);
        Vec2 min = map.toWorld({box.min.x, box.max.y}), max = map.toWorld({box.max.x, box.min.y});
        engine::Rect bounds = o.sprite()->bounds();
        EXPECT_NEAR(min.x, bounds.min.x, 1e-3);
        EXPECT_NEAR(min.y, bounds.min.y, 1e-3);
        EXPECT_NEAR(max.x, bounds.max.x, 1e-3);
        EXPECT_NEAR(max.y, bounds.max.y, 1e-3);
    }
}

// Quads land on whole pixels: an image at its own size is copied, not resampled.
TEST(Placement, WholePixelsMirrorsAndTurns) {
    auto quad = [](std::array<Vec2, 4> corners, bool flipX = false) {
        return player::DrawItem{player::DrawKind::Sprite, "x", corners, engine::kShown, flipX, nullptr};
    };
    struct Case {
        const char* what;
        player::DrawItem item;
        player::Placement expected;
    };
    const Case cases[] = {
        {"95.996 px for a 96 px image is 96 px",
         quad({Vec2{100.002f, 195.998f}, Vec2{195.998f, 195.998f}, Vec2{195.998f, 100.002f}, Vec2{100.002f, 100.002f}}),
         {100, 100, 96, 96, 0, false, false}},
        {"mirrored by flipX", quad({Vec2{0, 10}, Vec2{20, 10}, Vec2{20, 0}, Vec2{0, 0}}, true), {0, 0, 20, 10, 0, true, false}},
        {"mirrored by a negative scale, and flipX on top",
         quad({Vec2{20, 10}, Vec2{0, 10}, Vec2{0, 0}, Vec2{20, 0}}, true), {0, 0, 20, 10, 0, false, false}},
        {"upside down by a negative height", quad({Vec2{0, 0}, Vec2{20, 0}, Vec2{20, 10}, Vec2{0, 10}}), {0, 0, 20, 10, 0, false, true}},
        {"a quarter turn clockwise on screen",
         quad({Vec2{25, 0}, Vec2{25, 20}, Vec2{35, 20}, Vec2{35, 0}}), {20, 5, 20, 10, 90, false, false}},
        {"turned and mirrored", quad({Vec2{35, 0}, Vec2{35, 20}, Vec2{25, 20}, Vec2{25, 0}}), {20, 5, 20, 10, -90, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player::Placement p = player::placement(c.item);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.w, c.expected.w);
        EXPECT_EQ(p.h, c.expected.h);
        EXPECT_NEAR(p.angle, c.expected.angle, 1e-3);
        EXPECT_EQ(p.flipH, c.expected.flipH);
        EXPECT_EQ(p.flipV, c.expected.flipV);
    }
}

// Stretch-to-fit: the 16:9 view fills any window in both directions, and
// drawing maps exactly as the camera maps input.
TEST(ScreenMapping, ViewFillsEveryWindowAndAgreesWithTheCamera) {
    const std::pair<int, int> windows[] = {{1280, 720}, {1920, 1080}, {1000, 1000}, {800, 600}, {2400, 1080}};
    for (auto [w, h] : windows) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Camera camera;
        camera.setScreenSize(w, h);
        player::ScreenMapping map(camera.view(), w, h);
        Vec2 topLeft = map.toScreen({-engine::kViewWidth / 2, engine::kViewHeight / 2});
        Vec2 bottomRight = map.toScreen({engine::kViewWidth / 2, -engine::kViewHeight / 2});
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, 0, 1e-3);
        EXPECT_NEAR(bottomRight.x, w, 1e-2);
        EXPECT_NEAR(bottomRight.y, h, 1e-2);
        for (Vec2 world : {Vec2{0, 0}, Vec2{-3.1f, 1.7f}, Vec2{4.6f, -2.5f}}) {
            Vec2 a = map.toScreen(world), b = camera.worldToScreen(world);
            EXPECT_NEAR(a.x, b.x, 1e-2);
            EXPECT_NEAR(a.y, b.y, 1e-2);
        }
    }
    engine::Camera native;
    player::ScreenMapping map(native.view(), engine::kNativeWidth, engine::kNativeHeight);
    EXPECT_NEAR(map.pixelsPerUnit().x, 112.5, 1e-3);
    EXPECT_NEAR(map.pixelsPerUnit().y, 112.5, 1e-3);
}

// Pixels of a small offscreen surface, drawn by SDL's software renderer or
// painted straight into the surface (the window's way): the same picture.
class SoftwarePixels : public ::testing::TestWithParam<bool> {
protected:
    static constexpr int kW = 64, kH = 36;

    static std::filesystem::path makeImages() {
        auto dir = std::filesystem::temp_directory_path() / ("jf_sdl_draw_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // "halves": left half red, right half blue, 8x4, opaque.
        std::vector<unsigned char> halves(8 * 4 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                unsigned char* p = &halves[(y * 8 + x) * 4];
                p[0] = x < 4 ? 255 : 0, p[1] = 0, p[2] = x < 4 ? 0 : 255, p[3] = 255;
            }
        stbi_write_png((dir / "halves.png").string().c_str(), 8, 4, 4, halves.data(), 32);
        // "corner": 8x4, its top-left quarter red, the rest blue.
        std::vector<unsigned char> corner = halves;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                if (y >= 2) corner[(y * 8 + x) * 4] = 0, corner[(y * 8 + x) * 4 + 2] = 255;
        stbi_write_png((dir / "corner.png").string().c_str(), 8, 4, 4, corner.data(), 32);
        // "veil": 8x8 of one translucent colour; "veil_dotted" the same but for its top-left pixel.
        std::vector<unsigned char> veil;
        for (int i = 0; i < 64; ++i) veil.insert(veil.end(), {200, 40, 90, 153});
        stbi_write_png((dir / "veil.png").string().c_str(), 8, 8, 4, veil.data(), 32);
        veil[0] = veil[1] = veil[2] = 0;
        stbi_write_png((dir / "veil_dotted.png").string().c_str(), 8, 8, 4, veil.data(), 32);
        std::vector<unsigned char> white(4 * 4 * 4, 255);
        stbi_write_png((dir / "white.png").string().c_str(), 4, 4, 4, white.data(), 16);
        std::vector<unsigned char> sheet(16 * 16 * 4, 255);
        stbi_write_png((dir / "sheet.png").string().c_str(), 16, 16, 4, sheet.data(), 64);
        std::ofstream(dir / "broken.png") << "not a picture";
        ::mkfifo((dir / "pipe.png").c_str(), 0644);
        // The advert card's close button in its two states, as plain colours.
        for (auto [name, rgb] : {std::pair{"ad_close_1", 0x98A6B5u}, std::pair{"ad_close", 0xE8413Cu}}) {
            std::vector<unsigned char> plain(4 * 4 * 4, 255);
            for (int i = 0; i < 16; ++i)
                plain[i * 4] = (rgb >> 16) & 0xFF, plain[i * 4 + 1] = (rgb >> 8) & 0xFF, plain[i * 4 + 2] = rgb & 0xFF;
            stbi_write_png((dir / (std::string(name) + ".png")).string().c_str(), 4, 4, 4, plain.data(), 16);
        }
        return dir;
    }

    ~SoftwarePixels() override { std::filesystem::remove_all(dir_); }

    player::DrawItem item(const std::string& image, engine::Rect box, Colour colour = engine::kShown, bool flipX = false) {
        return {player::DrawKind::Sprite, image,
                {Vec2{box.min.x, box.max.y}, Vec2{box.max.x, box.max.y}, Vec2{box.max.x, box.min.y},
                 Vec2{box.min.x, box.min.y}},
                colour, flipX, nullptr};
    }
    unsigned rgb(int x, int y) const { return target_.pixel(x, y) >> 8; }
    void clear() {
        SDL_SetRenderDrawColor(target_.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(target_.renderer());
    }

    std::filesystem::path dir_ = makeImages();
    player::Offscreen target_{kW, kH};
    std::vector<std::string> reports_;
    player::Textures::Reporter report_ = [this](const std::string& m) { reports_.push_back(m); };
    player::Renderer renderer_ = GetParam() ? player::Renderer(target_.surface(), dir_, report_)
                                            : player::Renderer(target_.renderer(), dir_, report_);
};

TEST_P(SoftwarePixels, ColourTintsAndAlphaBlends) {
    clear();
    renderer_.drawItem(item("white", {{0, 0}, {32, 36}}, {1, 0.5f, 0, 1}));
    renderer_.drawItem(item("white", {{32, 0}, {64, 36}}, {1, 1, 1, 0.5f}));
    unsigned tinted = rgb(10, 10), blended = rgb(50, 10);
    EXPECT_EQ(tinted >> 16, 0xFFu);
    EXPECT_NEAR(double((tinted >> 8) & 0xFF), 128, 2);
    EXPECT_EQ(tinted & 0xFF, 0u);
    EXPECT_NEAR(double(blended >> 16), 128, 2);
    EXPECT_TRUE(reports_.empty());
}

// A picture of one colour is painted as a box of it: what its pixels would paint.
TEST_P(SoftwarePixels, APictureOfOneColourPaintsWhatItsPixelsWould) {
    struct Case {
        const char* name;
        engine::Rect box;
        Colour colour;
    };
    const Case cases[] = {
        {"own size", {{4, 4}, {12, 12}}, engine::kShown},
        {"scaled", {{4, 4}, {40, 30}}, engine::kShown},
        {"faded", {{4, 4}, {40, 30}}, {1, 1, 1, 0.4f}},
        {"tinted and faded", {{4, 4}, {40, 30}}, {0.5f, 1, 0.2f, 0.7f}},
        {"half off the frame", {{50, 20}, {90, 50}}, engine::kShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned> seen[2];
        for (int dotted : {0, 1}) {
            clear();
            renderer_.drawItem(item(dotted ? "veil_dotted" : "veil", c.box, c.colour));
            int x1 = std::min(kW, int(c.box.max.x)) - 1, y1 = std::min(kH, int(c.box.max.y)) - 1;
            seen[dotted] = {rgb((int(c.box.min.x) + x1) / 2, (int(c.box.min.y) + y1) / 2), rgb(x1, y1), rgb(x1, int(c.box.min.y))};
        }
        for (std::size_t i = 0; i < seen[0].size(); ++i)
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(double((seen[0][i] >> shift) & 0xFF), double((seen[1][i] >> shift) & 0xFF), 1) << i << " " << shift;
        EXPECT_NE(seen[0][0], 0u);
    }
}

TEST_P(SoftwarePixels, FlipXMirrorsTheImage) {
    clear();
    renderer_.drawItem(item("halves", {{0, 0}, {32, 16}}));
    renderer_.drawItem(item("halves", {{32, 0}, {64, 16}}, engine::kShown, true));
    EXPECT_EQ(rgb(2, 8), 0xFF0000u);
    EXPECT_EQ(rgb(30, 8), 0x0000FFu);
    EXPECT_EQ(rgb(34, 8), 0x0000FFu);
    EXPECT_EQ(rgb(62, 8), 0xFF0000u);
}

// A mirrored sprite is drawn from its mirrored copy, made at its first
// draw: the copy is the same picture, at its own size and scaled.
TEST_P(SoftwarePixels, MirroredEitherWayAtItsOwnSizeOrScaled) {
    struct Case {
        const char* name;
        bool h, v;
        int redX, redY;  // the quarter that ends up red: 0 left/top, 1 right/bottom
    };
    const Case cases[] = {
        {"as drawn", false, false, 0, 0},
        {"left-right", true, false, 1, 0},
        {"upside down", false, true, 0, 1},
        {"both ways", true, true, 1, 1},
    };
    for (int size : {1, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (size == 1 ? ", own size" : ", scaled"));
            clear();
            int w = 8 * size, h = 4 * size;
            player::DrawItem quad = item("corner", {{4, 4}, {float(4 + w), float(4 + h)}}, engine::kShown, c.h);
            if (c.v) std::swap(quad.corners[0], quad.corners[3]), std::swap(quad.corners[1], quad.corners[2]);
            renderer_.drawItem(quad);
            for (int qy : {0, 1})
                for (int qx : {0, 1}) {
                    unsigned expected = qx == c.redX && qy == c.redY ? 0xFF0000u : 0x0000FFu;
                    EXPECT_EQ(rgb(4 + qx * w / 2 + w / 4, 4 + qy * h / 2 + h / 4), expected) << qx << "," << qy;
                }
            // Every pixel of an own-size mirror lands inside its box.
            EXPECT_EQ(rgb(3, 4 + h / 2), 0u);
            EXPECT_EQ(rgb(4 + w, 4 + h / 2), 0u);
        }
    }
}

TEST_P(SoftwarePixels, ATintAfterATurnedDrawOfTheSameImageIsWhole) {
    clear();
    player::DrawItem turned{player::DrawKind::Sprite, "white",
                            {Vec2{40, 34}, Vec2{40, 2}, Vec2{24, 2}, Vec2{24, 34}}, engine::kShown, false, nullptr};
    renderer_.drawItem(turned);
    renderer_.drawItem(item("white", {{0, 0}, {16, 36}}, {1, 0.5f, 0, 1}));
    for (auto [x, y] : {std::pair{2, 2}, std::pair{14, 18}, std::pair{8, 34}})
        EXPECT_EQ(rgb(x, y) >> 16, 0xFFu) << x << "," << y;
}

TEST_P(SoftwarePixels, TurnedQuadIsDrawnTurned) {
    clear();
    // A wide image turned a quarter: its corners make a tall box.
    player::DrawItem turned{player::DrawKind::Sprite, "white",
                            {Vec2{40, 34}, Vec2{40, 2}, Vec2{24, 2}, Vec2{24, 34}}, engine::kShown, false, nullptr};
    EXPECT_FALSE(player::axisAligned(turned));
    renderer_.drawItem(turned);
    EXPECT_EQ(rgb(32, 8), 0xFFFFFFu);
    EXPECT_EQ(rgb(32, 28), 0xFFFFFFu);
    EXPECT_EQ(rgb(20, 18), 0u);
    EXPECT_EQ(rgb(44, 18), 0u);
}

// A turned quad is painted whole at every angle: every pixel past the fade
// across its edges (half a picture pixel either side, at its own size here)
// is white inside and untouched outside.
TEST_P(SoftwarePixels, ATurnedQuadIsPaintedWholeAtEveryAngle) {
    constexpr float kHalfW = 8, kHalfH = 8;
    for (float degrees : {7.0f, 30.0f, 45.0f, 60.0f, 89.0f, 135.0f, 200.0f}) {
        SCOPED_TRACE(degrees);
        clear();
        float a = degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
        auto at = [&](float x, float y) { return Vec2{32 + x * cs - y * sn, 18 + x * sn + y * cs}; };
        player::DrawItem turned{player::DrawKind::Sprite, "sheet",
                                {at(-kHalfW, kHalfH), at(kHalfW, kHalfH), at(kHalfW, -kHalfH), at(-kHalfW, -kHalfH)},
                                engine::kShown, false, nullptr};
        renderer_.drawItem(turned);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // How far the pixel's centre is inside the quad (negative: outside).
                float dx = x + 0.5f - 32, dy = y + 0.5f - 18;
                float u = dx * cs + dy * sn, v = -dx * sn + dy * cs;
                float inside = std::min(kHalfW - std::abs(u), kHalfH - std::abs(v));
                unsigned ink = rgb(x, y) & 0xFF;
                if ((inside >= 1.5f && ink < 250) || (inside <= -1.5f && ink != 0)) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_P(SoftwarePixels, MissingOrBrokenImageIsReportedOnceAndDrawnAsChecker) {
    struct Case {
        const char* name;
        const char* said;
    };
    const Case cases[] = {{"nowhere", "No such file"}, {"broken", "cannot decode"}, {"pipe", "is not a regular file"}};
    clear();
    for (int i = 0; i < 3; ++i)
        for (std::size_t k = 0; k < std::size(cases); ++k)
            renderer_.drawItem(item(cases[k].name, {{32.0f * k, 0}, {32.0f * k + 32, 32}}));
    ASSERT_EQ(reports_.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_NE(reports_[k].find((dir_ / (std::string(cases[k].name) + ".png")).string()), std::string::npos) << reports_[k];
        EXPECT_NE(reports_[k].find(cases[k].said), std::string::npos) << reports_[k];
    }
    EXPECT_TRUE(renderer_.textures().isPlaceholder("nowhere"));
    // A new scene lets the textures go; the broken ones are not reported again.
    renderer_.textures().clear();
    EXPECT_EQ(renderer_.textures().loaded(), 0u);
    renderer_.drawItem(item("nowhere", {{0, 0}, {32, 32}}));
    EXPECT_EQ(reports_.size(), std::size(cases));
    // 8x8 cells over 32 px: cell (0,0) magenta, cell (1,0) black.
    EXPECT_EQ(rgb(1, 1), 0xFF00FFu);
    EXPECT_EQ(rgb(5, 1), 0u);
    EXPECT_EQ(rgb(33, 1), 0xFF00FFu);
}

TEST_P(SoftwarePixels, AdvertCardCoversTheSceneAndItsCloseButtonShows) {
    constexpr int W = 640, H = 360;
    player::Offscreen big(W, H);
    player::Renderer renderer = GetParam() ? player::Renderer(big.surface(), dir_, nullptr)
                                           : player::Renderer(big.renderer(), dir_, nullptr);
    engine::Overlays overlays;
    overlays.show({.id = "card", .title = "Advert", .kind = engine::OverlayKind::FullScreen, .closableAt = 2});
    engine::Rect close = engine::Overlays::closeButtonArea();
    // Inside the button: its image, the grey countdown or the red X.
    int bx = int((close.min.x + (close.max.x - close.min.x) * 0.2f) * W), by = int((close.min.y + close.max.y) / 2 * H);
    const std::pair<double, unsigned> moments[] = {{1.5, 0x98A6B5u}, {5, 0xE8413Cu}};  // grey until closable, then red
    for (auto [now, colour] : moments) {
        SCOPED_TRACE(now);
        renderer.drawItem(item("white", {{0, 0}, {W, H}}));
        renderer.drawOverlays(overlays, now, W, H);
        EXPECT_EQ(big.pixel(bx, by) >> 8, colour) << std::hex << (big.pixel(bx, by) >> 8);
        EXPECT_LT(big.pixel(5, H - 5) >> 24, 0x80u);  // the scene is dimmed behind the card
    }
}

// A scene that follows another comes up under the old one's last frame, which
// fades out over its first 0.3 s of the run's clock; drawing leaves the game's
// clock as it was. Under an advert (the game standing still) it fades all the same.
TEST_P(SoftwarePixels, ANewSceneComesUpUnderTheOldOnesFadingLastFrame) {
    for (bool underAnAdvert : {false, true}) {
        SCOPED_TRACE(underAnAdvert ? "under an advert" : "in play");
        headless::HeadlessPlatform platform;
        engine::Engine e({}, platform);
        e.camera().setScreenSize(kW, kH);
        player::Renderer renderer = GetParam() ? player::Renderer(target_.surface(), dir_, report_)
                                               : player::Renderer(target_.renderer(), dir_, report_);
        auto scene = [&](int index, Colour tint) {
            e.startEmptyScene(index, "Plain").create("backdrop").setSprite({"white", {12, 7}}, tint, 0);
        };
        auto centre = [&] {
            renderer.drawFrame(e);
            return rgb(kW / 2, kH / 2);
        };
        scene(1, {1, 0, 0, 1});
        EXPECT_EQ(centre(), 0xFF0000u) << "the first scene shown does not fade";
        scene(2, {0, 0, 1, 1});
        const double time = e.time();
        EXPECT_EQ(centre(), 0xFF0000u) << "its first frame is still the old one";
        if (underAnAdvert) e.overlays().show({.id = "card", .closableAt = 10});
        for (int i = 0; i < 9; ++i) e.step();
        e.overlays().close("card");  // so that the centre shows the scene
        unsigned half = centre();
        EXPECT_NEAR(double(half >> 16), 127, 4) << std::hex << half;
        EXPECT_NEAR(double(half & 0xFF), 128, 4) << std::hex << half;
        EXPECT_EQ(half & 0xFF00u, 0u) << "a cross-fade, not a fade through ink";
        for (int i = 0; i < 12; ++i) e.step();
        EXPECT_EQ(centre(), 0x0000FFu);
        EXPECT_NEAR(e.time(), time + (underAnAdvert ? 12 : 21) / 60.0, 1e-6) << "drawing moves no clock";
    }
}

// Images read ahead on the worker are the same as those read at first use;
// letting go keeps only what is named, or what a plan names.
TEST_P(SoftwarePixels, ReadAheadThenLetGo) {
    clear();
    renderer_.textures().prefetch({"halves", "white", "broken"});
    renderer_.drawItem(item("halves", {{0, 0}, {32, 16}}));
    renderer_.drawItem(item("white", {{32, 0}, {64, 16}}));
    renderer_.drawItem(item("broken", {{0, 16}, {32, 32}}));
    EXPECT_EQ(rgb(2, 8), 0xFF0000u);
    EXPECT_EQ(rgb(30, 8), 0x0000FFu);
    EXPECT_EQ(rgb(40, 8), 0xFFFFFFu);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("broken.png"), std::string::npos) << reports_[0];
    EXPECT_EQ(renderer_.textures().loaded(), 3u);
    renderer_.textures().keepOnly({"white"});
    EXPECT_EQ(renderer_.textures().loaded(), 1u);
    renderer_.textures().prefetch({"halves"});
    renderer_.textures().keepOnly({"white"});
    renderer_.drawItem(item("halves", {{0, 0}, {32, 16}}));
    EXPECT_EQ(rgb(2, 8), 0xFF0000u);
    EXPECT_EQ(reports_.size(), 1u);
    // A plan is worked out off the frame; what it leaves out goes once the frame takes it up.
    renderer_.textures().plan([] { return std::vector<std::string>{"halves"}; });
    renderer_.textures().waitIdle();
    EXPECT_EQ(renderer_.textures().loaded(), 2u);
    renderer_.textures().settle();
    EXPECT_EQ(renderer_.textures().loaded(), 1u);
    renderer_.drawItem(item("halves", {{0, 0}, {32, 16}}));
    EXPECT_EQ(rgb(2, 8), 0xFF0000u);
    // Held while a frame is drawn, the worker begins nothing.
    renderer_.textures().hold();
    renderer_.textures().prefetch({"white"});
    EXPECT_FALSE(renderer_.textures().ready({"white"}));
    renderer_.textures().resume();
    renderer_.textures().waitIdle();
    EXPECT_TRUE(renderer_.textures().ready({"white"}));
}

// Whose art the window keeps, over the game's own scene list, two scenes at
// most: the scene coming, and the one still shown or else where play goes first.
TEST(ReadAhead, KeepsTheSceneComingAndTheOneShownOrWherePlayGoes) {
    const std::vector<engine::SceneListEntry> list = engine::loadSceneList(JF_SOURCE_ASSETS);
    struct Case {
        const char* what;
        int coming;
        std::optional<int> shown;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"the first frame", 0, std::nullopt, {0, 11}},
        {"a stage", 4, 4, {4, 5}},
        {"a stage's next one loading", 5, 4, {5, 4}},
        {"the closing scene: home first", 10, 10, {10, 11}},
        {"replay loading", 1, 10, {1, 10}},
        {"the menu", 11, 11, {11, 1}},
        {"a scene that is not listed", 42, 4, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> kept;
        for (const engine::SceneListEntry* e : engine::scenesToKeep(list, c.coming, c.shown)) kept.push_back(e->index);
        EXPECT_EQ(kept, c.kept) << c.what;
    }
}

// A stage names its own art and that of the blocks it takes in (the next
// button, the celebration's stars), so all of it is read ahead.
TEST(ReadAhead, AStageNamesTheArtOfItsBlocksToo) {
    const std::filesystem::path assets = JF_BUILT_ASSETS;
    const engine::Catalogue catalogue = engine::Catalogue::load(assets);
    std::vector<std::string> names = engine::stringsInScene(assets / "scenes" / "select_fruits.json");
    std::erase_if(names, [&](const std::string& s) { return catalogue.image(s) == nullptr; });
    for (const char* name : {"bg_select", "apple", "btn_next", "particle_star"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "each once";
    EXPECT_TRUE(engine::stringsInScene(assets / "scenes" / "nowhere.json").empty());
}

INSTANTIATE_TEST_SUITE_P(BothWays, SoftwarePixels, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Painted" : "SdlRenderer"; });

// A canvas the platform draws itself (the browser's 2D canvas), that writes down what it is asked.
class RecordingCanvas : public player::Canvas2D {
public:
    struct Draw {
        int picture;
        Transform to;
        engine::Colour colour;
        bool smooth;
    };
    void size(int& width, int& height) override { width = 64, height = 36; }
    void clear(std::uint8_t, std::uint8_t, std::uint8_t) override { ++clears; }
    void fill(float x, float y, float w, float h, const std::array<std::uint8_t, 4>& rgba) override {
        fills.push_back({x, y, w, h, rgba});
    }
    void draw(int picture, const Transform& to, const engine::Colour& colour, bool smooth) override {
        draws.push_back({picture, to, colour, smooth});
    }
    void keepFrame() override { ++kept; }
    void drawKept(float alpha) override { keptAlphas.push_back(alpha); }
    void makePicture(int id, const player::Pixels& pixels) override { sizes[id] = {pixels.width, pixels.height}; }
    void release(int picture) override { sizes.erase(picture); }

    int clears = 0, kept = 0;
    std::vector<Draw> draws;
    std::vector<player::Fill> fills;
    std::vector<float> keptAlphas;
    std::map<int, std::pair<int, int>> sizes;  // pictures held
};

// On a platform's own canvas each picture is drawn through the transform
// that puts its corners where the quad's are: upright ones on whole pixels,
// mirrored, scaled or turned; tinted, faded, sharp only for the placeholder.
TEST(PageCanvas, PicturesLandWhereTheQuadsAre) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("jf_page_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<unsigned char> white(8 * 4 * 4, 255);
    stbi_write_png((dir / "wide.png").string().c_str(), 8, 4, 4, white.data(), 32);
    RecordingCanvas canvas;
    std::vector<std::string> reports;
    {
        player::Renderer renderer(canvas, dir, [&](const std::string& m) { reports.push_back(m); });
        auto quad = [](engine::Vec2 bl, engine::Vec2 br, engine::Vec2 tr, engine::Vec2 tl) {
            return player::DrawItem{player::DrawKind::Sprite, "wide", {bl, br, tr, tl}, engine::kShown, false, nullptr};
        };
        struct Case {
            const char* what;
            player::DrawItem item;
            player::Canvas2D::Transform to;
        };
        player::DrawItem mirrored = quad({10, 14}, {18, 14}, {18, 10}, {10, 10});
        mirrored.flipX = true;
        player::DrawItem tinted = quad({10, 14}, {18, 14}, {18, 10}, {10, 10});
        tinted.colour = {1, 0.5f, 0, 0.25f};
        const Case cases[] = {
            {"at its own size", quad({10, 14}, {18, 14}, {18, 10}, {10, 10}), {1, 0, 0, 1, 10, 10}},
            {"twice as big", quad({10, 18}, {26, 18}, {26, 10}, {10, 10}), {2, 0, 0, 2, 10, 10}},
            {"mirrored", mirrored, {-1, 0, 0, 1, 18, 10}},
            // A quarter turn clockwise: the top edge runs down, the left edge runs left.
            {"turned", quad({16, 10}, {16, 18}, {20, 18}, {20, 10}), {0, 1, -1, 0, 20, 10}},
            {"tinted and faded", tinted, {1, 0, 0, 1, 10, 10}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            canvas.draws.clear();
            renderer.drawItem(c.item);
            ASSERT_EQ(canvas.draws.size(), 1u);
            const RecordingCanvas::Draw& d = canvas.draws[0];
            for (auto [got, want] : {std::pair{d.to.a, c.to.a}, {d.to.b, c.to.b}, {d.to.c, c.to.c}, {d.to.d, c.to.d},
                                     {d.to.e, c.to.e}, {d.to.f, c.to.f}})
                EXPECT_NEAR(got, want, 1e-4f);
            EXPECT_EQ(d.colour, c.item.colour);
            EXPECT_TRUE(d.smooth);
            EXPECT_EQ(canvas.sizes.at(d.picture), (std::pair{8, 4}));
        }
        // A missing picture is reported and drawn as the checker, unfiltered.
        canvas.draws.clear();
        player::DrawItem missing = quad({0, 8}, {8, 8}, {8, 0}, {0, 0});
        missing.image = "nowhere";
        renderer.drawItem(missing);
        ASSERT_EQ(canvas.draws.size(), 1u);
        EXPECT_FALSE(canvas.draws[0].smooth);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("nowhere.png"), std::string::npos) << reports[0];
        // Colour boxes are filled as they are.
        renderer.drawFills({{1, 2, 3, 4, {9, 8, 7, 200}}});
        ASSERT_EQ(canvas.fills.size(), 1u);
        EXPECT_EQ(canvas.fills[0].rgba, (std::array<std::uint8_t, 4>{9, 8, 7, 200}));
    }
    EXPECT_TRUE(canvas.sizes.empty()) << "every picture is let go with the renderer";
    std::filesystem::remove_all(dir);
}

// The old scene's last frame, kept on the canvas, fades out over the new one.
TEST(PageCanvas, ANewSceneComesUpUnderTheOldOnesFadingLastFrame) {
    headless::HeadlessPlatform platform;
    engine::Engine e({}, platform);
    e.camera().setScreenSize(64, 36);
    RecordingCanvas canvas;
    player::Renderer renderer(canvas, std::filesystem::temp_directory_path() / "jf_no_art", nullptr);
    e.startEmptyScene(1, "Plain");
    renderer.drawFrame(e);
    EXPECT_EQ(canvas.kept, 0) << "the first scene shown does not fade";
    e.startEmptyScene(2, "Plain");
    renderer.drawFrame(e);
    EXPECT_EQ(canvas.kept, 1);
    for (int i = 0; i < 9; ++i) e.step();
    renderer.drawFrame(e);
    ASSERT_EQ(canvas.keptAlphas.size(), 2u);
    EXPECT_FLOAT_EQ(canvas.keptAlphas[0], 1.0f);
    EXPECT_NEAR(canvas.keptAlphas[1], 0.5f, 0.01f);
    for (int i = 0; i < 12; ++i) e.step();
    renderer.drawFrame(e);
    EXPECT_EQ(canvas.keptAlphas.size(), 2u) << "over after 0.3 s";
}

// Decodes from the same files, but finishes only when told to, as the
// browser's worker finishes whenever it does.
class LaterDecoder : public player::ImageDecoder {
public:
    void start(int ticket, const std::filesystem::path& file) override {
        asked_.emplace_back(ticket, file);
        started.push_back(file.stem().string());
    }
    std::vector<std::string> started;  // every picture asked for, in turn
    void finishAll() {
        for (const auto& [ticket, file] : asked_) {
            Done d{ticket};
            std::string why;
            if (std::optional<player::Pixels> p = player::readImage(file, why)) {
                d.width = p->width, d.height = p->height, d.opaque = p->opaque;
                pixels_[ticket] = std::move(*p);
            } else {
                d.error = why;
                d.missing = !std::filesystem::exists(file);
            }
            done_.push_back(d);
        }
        asked_.clear();
    }
    std::vector<Done> finished() override { return std::exchange(done_, {}); }
    void copyRows(int ticket, int y, int rows, unsigned char* into) override {
        const player::Pixels& p = pixels_.at(ticket);
        std::size_t row = std::size_t(p.width) * 4;
        std::copy_n(p.rgba.begin() + std::ptrdiff_t(row * y), row * rows, into);
    }
    void release(int ticket) override {
        pixels_.erase(ticket);
        ++released;
    }
    int released = 0;

private:
    std::vector<std::pair<int, std::filesystem::path>> asked_;
    std::vector<Done> done_;
    std::map<int, player::Pixels> pixels_;
};

// Where pictures are decoded away from the frame (the browser), each frame
// takes in at most its share of their rows, a picture is drawn only once it
// is whole, and one wanted before its decode is done is read there and then.
TEST(DecodedAwayFromTheFrame, TakenInAFewRowsAFrameAndDrawnOnlyWhole) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("jf_decoded_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // "tall": wider than the window and 400 rows, red above blue: more than one frame's share.
    constexpr int kTallW = 1280, kTallH = 400;
    std::vector<unsigned char> tall(std::size_t(kTallW) * kTallH * 4, 255);
    for (int y = 0; y < kTallH; ++y)
        for (int x = 0; x < kTallW; ++x) {
            unsigned char* p = &tall[(std::size_t(y) * kTallW + x) * 4];
            p[0] = y < kTallH / 2 ? 255 : 0, p[1] = 0, p[2] = y < kTallH / 2 ? 0 : 255;
        }
    stbi_write_png((dir / "tall.png").string().c_str(), kTallW, kTallH, 4, tall.data(), kTallW * 4);
    std::vector<unsigned char> white(4 * 4 * 4, 255);
    stbi_write_png((dir / "white.png").string().c_str(), 4, 4, 4, white.data(), 16);
    std::ofstream(dir / "broken.png") << "not a picture";

    player::Offscreen target(64, 36);
    std::vector<std::string> reports;
    LaterDecoder decoder;
    {
        auto report = [&](const std::string& m) { reports.push_back(m); };
        player::Textures textures(target.renderer(), dir, report, 0, &decoder);
        EXPECT_FALSE(textures.worksOffThread());
        textures.prefetch({"tall", "white", "broken", "nowhere"});
        textures.settle();  // started, a few a frame
        EXPECT_FALSE(textures.ready({"white"})) << "nothing is in before it is decoded";
        decoder.finishAll();
        const std::size_t share = player::Textures::kUploadBytesPerFrame + kTallW * 4;
        int frames = 0;
        while (!textures.ready({"tall", "white", "broken"}) && frames < 10) {
            textures.settle();
            ++frames;
            if (!textures.ready({"tall"})) {
                EXPECT_EQ(textures.loaded(), 0u) << "a part-copied picture is not drawn";
            }
        }
        EXPECT_EQ(frames, 3) << "400 rows of 1280 at 180 rows a frame, the small ones after them";
        EXPECT_LE(textures.mostTakenInAFrame(), share);
        EXPECT_GT(textures.mostTakenInAFrame(), share / 2);
        // A broken file is reported as at its first use, once; a missing one
        // is not asked for ahead (the browser's packs may bring it later), but
        // wanted now it is reported.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("broken.png\": cannot decode"), std::string::npos) << reports[0];
        EXPECT_TRUE(textures.isPlaceholder("broken"));
        EXPECT_FALSE(textures.ready({"nowhere"}));
        textures.require({"nowhere"});
        textures.settle();  // started
        decoder.finishAll();
        textures.settle();
        EXPECT_TRUE(textures.ready({"nowhere"}));
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_NE(reports[1].find("nowhere.png\": cannot be read"), std::string::npos) << reports[1];

        // Drawn, the whole picture is there, top and bottom.
        SDL_Texture* t = textures.get("tall");
        SDL_Rect all{0, 0, 64, 36};
        SDL_RenderCopy(target.renderer(), t, nullptr, &all);
        EXPECT_EQ(target.pixel(32, 2) >> 8, 0xFF0000u);
        EXPECT_EQ(target.pixel(32, 33) >> 8, 0x0000FFu);

        // Wanted before its decode is done: read at once; the late result is let go.
        std::filesystem::copy_file(dir / "white.png", dir / "white2.png");
        textures.prefetch({"white2"});
        textures.settle();
        textures.keepOnly({"tall", "white2"});
        int releasedBefore = decoder.released;
        EXPECT_NE(textures.get("white2"), nullptr);
        EXPECT_FALSE(textures.isPlaceholder("white2")) << "read at its first use";
        EXPECT_EQ(decoder.released, releasedBefore + 1);
        decoder.finishAll();
        textures.settle();
        EXPECT_EQ(textures.loaded(), 2u);
        EXPECT_EQ(reports.size(), 2u);
    }
    std::filesystem::remove_all(dir);
}

// What may come over the scene shown at any tap (the advert's card, a
// grown-up's question) is decoded right after that scene's own art and
// before the art of the scenes after it, so it is in by the time a child taps.
TEST(DecodedAwayFromTheFrame, WhatComesOverTheSceneIsDecodedBeforeTheScenesAfter) {
    headless::HeadlessPlatform platform;
    engine::Engine e({.assetsDir = JF_BUILT_ASSETS, .settingKeys = game::settingKeys()}, platform);
    player::Offscreen target(64, 36);
    LaterDecoder decoder;
    player::Renderer renderer(target.renderer(), e.config().assetsDir / "art", nullptr, 0, &decoder);
    renderer.keepAlways(game::grownUpCheckImages());
    e.startEmptyScene(11, "Menu");  // the menu: where play leads is the first stage
    renderer.prepare(e);
    for (int i = 0; i < 100; ++i) renderer.textures().settle();
    const std::vector<std::string>& order = decoder.started;
    auto place = [&](const std::string& name) {
        auto it = std::find(order.begin(), order.end(), name);
        EXPECT_NE(it, order.end()) << name << " is not decoded ahead";
        return it - order.begin();
    };
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), order.size()) << "each once";
    const auto menu = place("bg_menu"), stage = place("bg_select");
    for (const std::string& over : {std::string("ad_card"), std::string("gate_panel"), std::string("gate_digit_7")}) {
        EXPECT_GT(place(over), menu) << over;
        EXPECT_LT(place(over), stage) << over;
    }
}

TEST(Offscreen, WritesAPngOfTheFrame) {
    player::Offscreen target(32, 18);
    SDL_SetRenderDrawColor(target.renderer(), 10, 200, 30, 255);
    SDL_RenderClear(target.renderer());
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("jf_shot_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(target.writePng(file, error)) << error;
    std::string why;
    std::optional<player::Pixels> back = player::readImage(file, why);
    std::filesystem::remove(file);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->width, 32);
    EXPECT_EQ(back->height, 18);
    EXPECT_EQ(back->rgba[0], 10);
    EXPECT_EQ(back->rgba[1], 200);
    EXPECT_EQ(back->rgba[2], 30);
    EXPECT_TRUE(back->opaque);

    EXPECT_FALSE(target.writePng("/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
