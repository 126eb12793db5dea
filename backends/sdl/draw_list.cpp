/*
 * Turns a scene into a flat list of quads in screen pixels, back to front: sprites and particles
 * mixed by order, then the UI images over them. buildDrawList() finds each quad's corners in world
 * space and maps them through ScreenMapping; placement() turns such corners into a whole-pixel box
 * with an angle and mirror flags. Corners run bottom left, bottom right, top right, top left of
 * the unturned quad, and placement() relies on that order.
 */
#include "backends/sdl/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/catalogue.h"

namespace player {

using engine::Vec2;

ScreenMapping::ScreenMapping(engine::Rect view, int width, int height)
    : view_(view), width_(width), height_(height) {
    Vec2 size = view.size();
    // A view without width or height gets scale 0, so toScreen() puts every point at 0 on that
    // axis; toWorld() divides by the scale and needs a view with area.
    scale_ = {size.x > 0 ? width / size.x : 0, size.y > 0 ? height / size.y : 0};
}

Vec2 ScreenMapping::toScreen(Vec2 world) const {
    // World y grows upwards and screen y downwards: with a view from y -5 to 5 on 720 pixels,
    // world 5 lands on 0 and world -5 on 720.
    return {(world.x - view_.min.x) * scale_.x, (view_.max.y - world.y) * scale_.y};
}

Vec2 ScreenMapping::toWorld(Vec2 screen) const {
    return {view_.min.x + screen.x / scale_.x, view_.max.y - screen.y / scale_.y};
}

namespace {

// An unrotated quad centred on `centre`.
std::array<Vec2, 4> square(Vec2 centre, Vec2 size) {
    Vec2 h = size * 0.5f;
    return {Vec2{centre.x - h.x, centre.y - h.y}, Vec2{centre.x + h.x, centre.y - h.y},
            Vec2{centre.x + h.x, centre.y + h.y}, Vec2{centre.x - h.x, centre.y + h.y}};
}

std::array<Vec2, 4> toScreen(const std::array<Vec2, 4>& world, const ScreenMapping& map) {
    return {map.toScreen(world[0]), map.toScreen(world[1]), map.toScreen(world[2]), map.toScreen(world[3])};
}

struct Keyed {
    double order;
    std::uint64_t serial;
    int sub;  // particles keep their emission order
    DrawItem item;
};

}  // namespace

std::array<Vec2, 4> worldCorners(const engine::Object& object, Vec2 size, Vec2 pivot, bool flipX) {
    // A mirrored image flips about its pivot, as the sprite's bounds do.
    float px = flipX ? 1 - pivot.x : pivot.x;
    // With width 2 and pivot 0.25 the quad runs from -0.5 to 1.5, and flipped from -1.5 to 0.5.
    // The corners keep their left-to-right order either way; the mirroring itself travels in the
    // item's flipX.
    float x0 = -px * size.x, x1 = (1 - px) * size.x;
    float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    return {object.localToWorld({x0, y0}), object.localToWorld({x1, y0}), object.localToWorld({x1, y1}),
            object.localToWorld({x0, y1})};
}

// Also true for a mirrored quad or a half turn, but not for a quarter turn, whose bottom edge runs
// vertically.
bool axisAligned(const DrawItem& item) {
    const auto& c = item.corners;
    auto same = [](float a, float b) { return std::abs(a - b) < 0.01f; };
    return same(c[0].y, c[1].y) && same(c[2].y, c[3].y) && same(c[0].x, c[3].x) && same(c[1].x, c[2].x);
}

engine::Rect screenBox(const DrawItem& item) {
    engine::Rect r{item.corners[0], item.corners[0]};
    for (Vec2 p : item.corners) {
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
}

// Takes the size from the edge lengths, which turning and mirroring leave alone, and places the
// unturned box around the quad's centre.
Placement placement(const DrawItem& item) {
    const auto& c = item.corners;
    Vec2 across = c[1] - c[0], up = c[3] - c[0];
    float w = std::hypot(across.x, across.y), h = std::hypot(up.x, up.y);
    Vec2 centre = (c[0] + c[2]) * 0.5f;
    Placement p;
    p.w = int(std::lround(w));
    p.h = int(std::lround(h));
    // Uses the rounded size, so the box stays centred: a width of 10.4 around x 20 becomes 10
    // pixels starting at 15.
    p.x = int(std::lround(centre.x - float(p.w) / 2));
    p.y = int(std::lround(centre.y - float(p.h) / 2));
    // Screen y grows downwards, so an unmirrored quad turns `up` clockwise from `across`.
    bool mirrored = across.x * up.y - across.y * up.x > 0;
    if (axisAligned(item)) {
        // A quad that runs right to left and an image that is itself flipped cancel out. A half
        // turn comes out as both flips, with no angle.
        p.flipH = (across.x < 0) != item.flipX;
        p.flipV = up.y > 0;
        return p;
    }
    // Any mirror of a turned quad is a left-right mirror followed by a turn.
    p.flipH = mirrored != item.flipX;
    // In a mirrored quad the picture's left-to-right direction is the reverse of the box's, so the
    // angle is measured from the reversed edge. With y growing downwards, an edge pointing
    // straight down gives 90 degrees, clockwise.
    Vec2 u = mirrored ? Vec2{-across.x, -across.y} : across;
    p.angle = std::atan2(u.y, u.x) * 180.0 / 3.14159265358979323846;
    return p;
}

DrawList buildDrawList(engine::Scene& scene, const engine::Catalogue& catalogue, const ScreenMapping& map) {
    std::vector<Keyed> sprites;
    std::vector<Keyed> ui;
    const std::vector<engine::Object*> objects = scene.objects();
    // The order for emitters without a sprite: one above the highest sprite, hidden ones included,
    // and at least 0. Sprite orders 0 and 3 give 4.
    double top = 0;
    for (engine::Object* o : objects) {
        if (const engine::Sprite* s = o->sprite()) top = std::max(top, double(s->order()) + 1);
    }
    for (engine::Object* o : objects) {
        if (!o->activeInHierarchy()) continue;
        const engine::Sprite* sprite = o->sprite();
        if (sprite && sprite->drawnAlpha() > 0) {
            const engine::ImageInfo& img = sprite->image();
            engine::Colour colour = sprite->colour();
            colour.a = sprite->drawnAlpha();
            DrawItem item{DrawKind::Sprite, img.name,
                          toScreen(worldCorners(*o, sprite->size(), img.pivot, sprite->flipX()), map), colour,
                          sprite->flipX(), o};
            sprites.push_back({double(sprite->order()), o->serial(), 0, std::move(item)});
        }
        if (const engine::Particles* emitter = o->particles(); emitter && !emitter->live().empty()) {
            const engine::ImageInfo* img = catalogue.image(emitter->def().image);
            // A particle's size is its width; the height follows the picture, so an image of 2 by
            // 1 gives {1, 0.5}. An unknown image gives a square.
            Vec2 aspect = img && img->size.x > 0 ? Vec2{1, img->size.y / img->size.x} : Vec2{1, 1};
            // Half a step up puts particles over sprites of their own sprite's order and under
            // those one order higher.
            double order = sprite ? sprite->order() + 0.5 : top;
            int sub = 0;
            for (const engine::Particle& p : emitter->live()) {
                float side = emitter->sizeAt(p);
                DrawItem item{DrawKind::Particle, emitter->def().image,
                              toScreen(square(p.position, aspect * side), map), emitter->colourAt(p), false, o};
                sprites.push_back({order, o->serial(), ++sub, std::move(item)});
            }
        }
        if (const engine::UiImage* image = o->image(); image && image->enabled()) {
            const engine::ImageInfo* img = catalogue.image(image->image());
            Vec2 size = img ? img->size : Vec2{1, 1};
            Vec2 pivot = img ? img->pivot : Vec2{0.5f, 0.5f};
            DrawItem item{DrawKind::UiImage, image->image(), toScreen(worldCorners(*o, size, pivot, false), map),
                          engine::kShown, false, o};
            ui.push_back({0, o->serial(), 0, std::move(item)});
        }
    }
    // Equal orders fall back to the serial, the lower one further back, so ties do not depend on
    // how the scene lists its objects. UI images all have order 0 and are sorted by serial alone.
    auto byKey = [](const Keyed& a, const Keyed& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.serial != b.serial) return a.serial < b.serial;
        return a.sub < b.sub;
    };
    std::stable_sort(sprites.begin(), sprites.end(), byKey);
    std::stable_sort(ui.begin(), ui.end(), byKey);
    DrawList list;
    list.reserve(sprites.size() + ui.size());
    for (Keyed& k : sprites) list.push_back(std::move(k.item));
    for (Keyed& k : ui) list.push_back(std::move(k.item));
    return list;
}

}  // namespace player
