// What one frame shows, as a flat list of textured quads in screen pixels,
// built from the loaded scene without touching SDL (so tests can read it).
//
//   ScreenMapping map(engine.camera().view(), 1280, 720);
//   DrawList list = buildDrawList(engine.scene(), engine.catalogue(), map);
//   for (const DrawItem& item : list) renderer.draw(item);
//
// Order, back to front: sprites by draw order (creation order breaks ties),
// each emitter's particles just above its own sprite (above every sprite when
// the emitter has none), then enabled UI images in creation order.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Catalogue;
class Object;
class Scene;
}  // namespace engine

namespace player {

// Maps the camera's visible world rectangle onto the whole output: in
// stretch-to-fit the two axes scale independently.
class ScreenMapping {
public:
    ScreenMapping(engine::Rect view, int width, int height);
    engine::Vec2 toScreen(engine::Vec2 world) const;
    engine::Vec2 toWorld(engine::Vec2 screen) const;
    engine::Vec2 pixelsPerUnit() const { return scale_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    engine::Rect view_;
    int width_, height_;
    engine::Vec2 scale_;
};

enum class DrawKind { Sprite, Particle, UiImage };

struct DrawItem {
    DrawKind kind = DrawKind::Sprite;
    std::string image;                  // catalogue name
    // Screen corners of the quad where the image's bottom-left, bottom-right,
    // top-right and top-left land (for a mirrored image, the mirrored one's).
    std::array<engine::Vec2, 4> corners{};
    engine::Colour colour;
    bool flipX = false;                 // texture mirrored left to right
    const engine::Object* object = nullptr;
};

using DrawList = std::vector<DrawItem>;

// World corners of an image drawn at an object's transform: `size` in world
// units at scale 1, `pivot` 0..1 from the left and bottom edges; a mirrored
// image flips about its pivot.
std::array<engine::Vec2, 4> worldCorners(const engine::Object& object, engine::Vec2 size, engine::Vec2 pivot,
                                         bool flipX);

DrawList buildDrawList(engine::Scene& scene, const engine::Catalogue& catalogue, const ScreenMapping& map);

// Axis-aligned screen box around a quad.
engine::Rect screenBox(const DrawItem& item);
// Whether the quad is an upright rectangle (drawn as a plain copy).
bool axisAligned(const DrawItem& item);

// Where a quad lands in whole pixels: the upright rectangle it would cover
// before turning about its centre by `angle` degrees (clockwise on screen),
// with the image mirrored first. Whole sizes matter: a 96 px image placed
// at 95.996 px would be resampled, at 96 px it is copied.
struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
    double angle = 0;
    bool flipH = false, flipV = false;
};
Placement placement(const DrawItem& item);

}  // namespace player
