// The page's 2D canvas (backends/web/canvas.js), lent to the player where
// the browser gives no WebGL: the frame is drawn with the browser's own
// drawImage, scaled, turned and blended by its rasteriser, from ImageBitmaps
// the browser decoded (backends/web/images.h).
//
//   web::BrowserCanvas canvas;
//   player::Player p(start, {.images = &images, .canvas = &canvas});
#pragma once

#include "backends/sdl/canvas2d.h"

namespace web {

class BrowserCanvas : public player::Canvas2D {
public:
    void size(int& width, int& height) override;
    void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    void fill(float x, float y, float w, float h, const std::array<std::uint8_t, 4>& rgba) override;
    void draw(int picture, const Transform& to, const engine::Colour& colour, bool smooth) override;
    void keepFrame() override;
    void drawKept(float alpha) override;
    void makePicture(int id, const player::Pixels& pixels) override;
    void release(int picture) override;
};

}  // namespace web
