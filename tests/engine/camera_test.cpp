/*
 * Checks the mapping between window pixels and world units in both directions. A table of window
 * sizes, zooms and stretch settings feeds one parameterised test, which sets up a fresh camera,
 * maps a pixel to the world and maps the result back. Two plain tests pin the default view and a
 * window without size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/input/camera.h"

namespace {

using engine::Camera;
using engine::Vec2;
using engine::Vec3;

constexpr float kHalfW = engine::kViewWidth / 2, kHalfH = engine::kViewHeight / 2;

TEST(Camera, NativeViewIs112Point5PixelsPerUnit) {
    EXPECT_FLOAT_EQ(engine::kPixelsPerUnit, 112.5f);
    EXPECT_NEAR(engine::kViewWidth, 11.3778f, 1e-3f);
    Camera cam;
    engine::Rect v = cam.view();
    EXPECT_FLOAT_EQ(v.max.y - v.min.y, 6.4f);
    EXPECT_FLOAT_EQ(v.centre().x, 0);
    EXPECT_FLOAT_EQ(v.centre().y, 0);
}

// Pixels count from the top left with y down, world units from the centre with y up, so the top
// left pixel has a negative x and a positive y in the world.
struct ScreenCase {
    const char* what;
    int width, height;
    float zoom;
    bool stretch;
    Vec2 screen;
    Vec2 world;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.what << ": " << c.width << 'x' << c.height << " zoom " << c.zoom << (c.stretch ? " stretched" : " not stretched");
}

class ScreenToWorld : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenToWorld, MapsPixelsToWorld) {
    const ScreenCase& c = GetParam();
    Camera cam;
    cam.setScreenSize(c.width, c.height);
    cam.setZoom(c.zoom);
    cam.setStretchToFit(c.stretch);
    Vec3 w = cam.screenToWorld({c.screen.x, c.screen.y, 0});
    EXPECT_NEAR(w.x, c.world.x, 1e-4f) << c.what;
    EXPECT_NEAR(w.y, c.world.y, 1e-4f) << c.what;
    EXPECT_EQ(w.z, 0) << c.what;
    // And back again.
    Vec2 s = cam.worldToScreen({w.x, w.y});
    // The tolerance is in pixels here: an error of 1e-4 units is already about 0.011 pixels at
    // 112.5 pixels per unit.
    EXPECT_NEAR(s.x, c.screen.x, 1e-2f) << c.what;
    EXPECT_NEAR(s.y, c.screen.y, 1e-2f) << c.what;
}

// Pixel 752.5 is 640 + 112.5, so one unit from the centre. Not stretched, a 1440x720 window keeps
// 6.4 units of height and shows 12.8 of width, hence -6.4 at its left edge. Tests are named by
// index because a test name cannot hold the spaces in what.
INSTANTIATE_TEST_SUITE_P(
    Camera, ScreenToWorld,
    ::testing::Values(
        ScreenCase{"centre", 1280, 720, 1, true, {640, 360}, {0, 0}},
        ScreenCase{"top left, y up", 1280, 720, 1, true, {0, 0}, {-kHalfW, kHalfH}},
        ScreenCase{"bottom right", 1280, 720, 1, true, {1280, 720}, {kHalfW, -kHalfH}},
        ScreenCase{"one unit right of centre", 1280, 720, 1, true, {752.5f, 360}, {1, 0}},
        ScreenCase{"wide window stretched: corner is still the view's corner", 2560, 720, 1, true, {2560, 0}, {kHalfW, kHalfH}},
        ScreenCase{"tall window stretched", 720, 1280, 1, true, {0, 1280}, {-kHalfW, -kHalfH}},
        ScreenCase{"zoom 2 halves the view", 1280, 720, 2, true, {0, 0}, {-kHalfW / 2, kHalfH / 2}},
        ScreenCase{"not stretched, 2:1 window keeps the height", 1440, 720, 1, false, {0, 0}, {-6.4f, kHalfH}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A size of zero must not end in a division that gives infinity or NaN.
TEST(Camera, EmptyWindowStaysFinite) {
    Camera cam;
    cam.setScreenSize(0, 0);
    Vec3 w = cam.screenToWorld({0, 0, 0});
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
}

}  // namespace
