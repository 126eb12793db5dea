/*
 * Passes each drawing call of the player on to a JavaScript function that draws on the page's
 * canvas. The class holds no state, so pictures are known here only by the number the caller
 * gives. What happens on the way is conversion to plain C types: colours from floats to whole
 * channels, and flags to 0 or 1.
 */
#include "backends/web/canvas.h"

#include <algorithm>
#include <cmath>

#include "backends/sdl/textures.h"

// backends/web/canvas.js
extern "C" {
void jf_canvas_size(int* into);
void jf_canvas_clear(int r, int g, int b);
void jf_canvas_fill(float x, float y, float w, float h, int r, int g, int b, int a);
void jf_canvas_draw(int picture, float a, float b, float c, float d, float e, float f, int r, int g, int bl,
                    float alpha, int smooth);
void jf_canvas_keep();
void jf_canvas_draw_kept(float alpha);
void jf_canvas_picture(int id, const unsigned char* rgba, int width, int height);
void jf_canvas_release(int picture);
}

namespace web {

namespace {
// Turns a 0 to 1 colour value into 0 to 255, rounding to the nearest: 0.5 gives 127.5 and so 128.
// Clamping first makes 1.7 come out as 255.
int channel(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
}  // namespace

void BrowserCanvas::size(int& width, int& height) {
    // Starts at zero, so the size reads 0 by 0 if the script writes nothing.
    int wh[2] = {0, 0};
    jf_canvas_size(wh);
    width = wh[0], height = wh[1];
}

void BrowserCanvas::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b) { jf_canvas_clear(r, g, b); }

void BrowserCanvas::fill(float x, float y, float w, float h, const std::array<std::uint8_t, 4>& rgba) {
    jf_canvas_fill(x, y, w, h, rgba[0], rgba[1], rgba[2], rgba[3]);
}

void BrowserCanvas::draw(int picture, const Transform& to, const engine::Colour& colour, bool smooth) {
    // Alpha stays a fraction from 0 to 1 here, while fill() hands its alpha over as a byte from 0
    // to 255.
    jf_canvas_draw(picture, to.a, to.b, to.c, to.d, to.e, to.f, channel(colour.r), channel(colour.g), channel(colour.b),
                   std::clamp(colour.a, 0.0f, 1.0f), smooth ? 1 : 0);
}

void BrowserCanvas::keepFrame() { jf_canvas_keep(); }

void BrowserCanvas::drawKept(float alpha) { jf_canvas_draw_kept(alpha); }

void BrowserCanvas::makePicture(int id, const player::Pixels& pixels) {
    jf_canvas_picture(id, pixels.rgba.data(), pixels.width, pixels.height);
}

void BrowserCanvas::release(int picture) { jf_canvas_release(picture); }

}  // namespace web
