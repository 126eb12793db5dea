// The main camera: orthographic, centred on the origin, showing a 16:9 view
// kViewHeight world units high at zoom 1. In stretch-to-fit mode the view
// fills the screen in both directions whatever its aspect.
//
//   Vec3 world = camera.screenToWorld({px, py, 0});
#pragma once

#include "engine/core/math.h"

namespace engine {

inline constexpr float kViewHeight = 6.4f;
inline constexpr float kViewWidth = kViewHeight * 16.0f / 9.0f;
inline constexpr int kNativeWidth = 1280;
inline constexpr int kNativeHeight = 720;
inline constexpr float kPixelsPerUnit = kNativeHeight / kViewHeight;  // 112.5

class Camera {
public:
    void setScreenSize(int width, int height);
    Vec2 screenSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    float zoom() const { return zoom_; }
    void setZoom(float z) { zoom_ = z; }
    bool stretchToFit() const { return stretch_; }
    void setStretchToFit(bool on) { stretch_ = on; }

    // Visible world rectangle for the current screen.
    Rect view() const;
    // Screen pixels (origin top left, y down) to world and back.
    Vec3 screenToWorld(Vec3 screen) const;
    Vec2 worldToScreen(Vec2 world) const;

private:
    int width_ = kNativeWidth, height_ = kNativeHeight;
    float zoom_ = 1;
    bool stretch_ = true;
};

}  // namespace engine
