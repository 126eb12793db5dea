#include "engine/input/camera.h"

#include <algorithm>

namespace engine {

void Camera::setScreenSize(int width, int height) {
    // A minimised window reports 0; keep the conversions finite.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

Rect Camera::view() const {
    float z = zoom_ > 0 ? zoom_ : 1;
    float h = kViewHeight / z;
    // Stretched, the 16:9 view fills the screen whatever its aspect; otherwise
    // the height is kept and the width follows the screen.
    float w = stretch_ ? kViewWidth / z : h * static_cast<float>(width_) / static_cast<float>(height_);
    return {{-w / 2, -h / 2}, {w / 2, h / 2}};
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
    Rect v = view();
    Vec2 size = v.size();
    float nx = screen.x / static_cast<float>(width_);
    float ny = screen.y / static_cast<float>(height_);
    return {v.min.x + nx * size.x, v.max.y - ny * size.y, screen.z};
}

Vec2 Camera::worldToScreen(Vec2 world) const {
    Rect v = view();
    Vec2 size = v.size();
    return {(world.x - v.min.x) / size.x * static_cast<float>(width_),
            (v.max.y - world.y) / size.y * static_cast<float>(height_)};
}

}  // namespace engine
