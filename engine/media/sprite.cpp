/*
 * Holds what is drawn for an object and computes its world-space box. bounds() takes size() in the
 * object's own units, places it about the pivot, mirrors it if flipped, and then maps the corners
 * through the owner.
 */
#include "engine/media/sprite.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/input/camera.h"

namespace engine {

Sprite::Sprite(Object& owner, ImageInfo image, Colour colour, int order)
    : owner_(&owner), image_(std::move(image)), colour_(colour), order_(order), pixelsPerUnit_(kPixelsPerUnit) {}

void Sprite::setImage(ImageInfo image) { image_ = std::move(image); }

void Sprite::setColour(Colour c) {
    colour_ = c;
    owner_->engine().events().emit("colour", [&] {
        return EventFields{{"name", owner_->name()}, {"rgba", {c.r, c.g, c.b, c.a}}};
    });
}

void Sprite::setOrder(int order) { order_ = order; }

void Sprite::setPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu; }

// The catalogue's sizes are at the view's density: the factor is exactly 1 unless set.
Vec2 Sprite::size() const { return image_.size * (kPixelsPerUnit / pixelsPerUnit_); }

Rect Sprite::bounds() const {
    Vec2 size = this->size(), pivot = image_.pivot;
    float left = -pivot.x * size.x, right = (1 - pivot.x) * size.x;
    // A mirrored image flips about its pivot.
    if (flipX_) {
        // With width 2 and pivot 0.25, the span -0.5..1.5 becomes -1.5..0.5.
        float mirroredLeft = -right;
        right = -left;
        left = mirroredLeft;
    }
    float bottom = -pivot.y * size.y, top = (1 - pivot.y) * size.y;
    Vec2 corners[] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    // Starting from a real corner keeps the world origin out of the box.
    Vec2 first = owner_->localToWorld(corners[0]);
    Rect r{first, first};
    // Rotation can make any corner the extreme one, so two opposite corners would not do.
    for (Vec2 c : corners) {
        Vec2 w = owner_->localToWorld(c);
        r.min = {std::min(r.min.x, w.x), std::min(r.min.y, w.y)};
        r.max = {std::max(r.max.x, w.x), std::max(r.max.y, w.y)};
    }
    return r;
}

}  // namespace engine
