// A canvas that the platform draws on itself, where SDL has no renderer to
// give: the browser page's 2D canvas when there is no WebGL
// (backends/web/canvas.h). Its pictures are numbered: made here from decoded
// pixels, or by the platform's ImageDecoder under the ticket it was started
// with (ImageDecoder::decodeIntoPictures).
//
//   canvas.clear(0x3B, 0x2A, 0x4A);
//   canvas.draw(picture, {a, b, c, d, e, f}, colour, true);
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace player {

struct Pixels;

class Canvas2D {
public:
    // Picture space to canvas pixels: (x, y) -> (a x + c y + e, b x + d y + f).
    struct Transform {
        float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    };
    virtual ~Canvas2D() = default;
    // The canvas's size in pixels.
    virtual void size(int& width, int& height) = 0;
    virtual void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b) = 0;
    // A box of colour, blended, in canvas pixels.
    virtual void fill(float x, float y, float w, float h, const std::array<std::uint8_t, 4>& rgba) = 0;
    // The picture from its top-left corner, tinted by the colour (r, g, b
    // multiply) and faded by its alpha; filtered, or (smooth false) not.
    virtual void draw(int picture, const Transform& to, const engine::Colour& colour, bool smooth) = 0;
    // Keeps what the canvas shows now (the old scene's last frame), and draws it back faded to `alpha`.
    virtual void keepFrame() = 0;
    virtual void drawKept(float alpha) = 0;
    virtual void makePicture(int id, const Pixels& pixels) = 0;
    virtual void release(int picture) = 0;
};

}  // namespace player
