#include "backends/sdl/renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/media/overlay.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace player {

namespace {

Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Palette colours of the cards (docs/art.md).
constexpr Uint8 kInk[3] = {0x3B, 0x2A, 0x4A};
constexpr Uint8 kCream[3] = {0xFF, 0xF4, 0xDC};
constexpr Uint8 kRed[3] = {0xE8, 0x41, 0x3C};
constexpr Uint8 kGrey[3] = {0x98, 0xA6, 0xB5};
constexpr Uint8 kWhite[3] = {0xFF, 0xFF, 0xFF};
constexpr Uint8 kYellow[3] = {0xFF, 0xD9, 0x3B};

void fill(SDL_Renderer* r, SDL_FRect rect, const Uint8 rgb[3], Uint8 a = 255) {
    SDL_SetRenderDrawColor(r, rgb[0], rgb[1], rgb[2], a);
    SDL_RenderFillRectF(r, &rect);
}

void frame(SDL_Renderer* r, SDL_FRect rect, float thickness, const Uint8 rgb[3]) {
    fill(r, {rect.x, rect.y, rect.w, thickness}, rgb);
    fill(r, {rect.x, rect.y + rect.h - thickness, rect.w, thickness}, rgb);
    fill(r, {rect.x, rect.y, thickness, rect.h}, rgb);
    fill(r, {rect.x + rect.w - thickness, rect.y, thickness, rect.h}, rgb);
}

}  // namespace

ScreenMapping mappingFor(engine::Engine& engine, SDL_Renderer* renderer) {
    int w = engine::kNativeWidth, h = engine::kNativeHeight;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return ScreenMapping(engine.camera().view(), w, h);
}

Renderer::Renderer(SDL_Renderer* renderer, std::filesystem::path artDir, Textures::Reporter report)
    : renderer_(renderer), textures_(renderer, std::move(artDir), std::move(report)) {}

void Renderer::drawFrame(engine::Engine& engine) {
    SDL_SetRenderDrawColor(renderer_, kInk[0], kInk[1], kInk[2], 255);
    SDL_RenderClear(renderer_);
    ScreenMapping map = mappingFor(engine, renderer_);
    if (engine.hasScene()) {
        // Only the loaded scene's pictures stay in memory.
        if (drawnScene_ && drawnScene_ != &engine.scene()) textures_.clear();
        drawnScene_ = &engine.scene();
        drawList(buildDrawList(engine.scene(), engine.catalogue(), map));
    }
    drawOverlays(engine.overlays(), engine.time(), map.width(), map.height());
}

void Renderer::drawList(const DrawList& list) {
    for (const DrawItem& item : list) drawItem(item);
}

void Renderer::drawItem(const DrawItem& item) {
    SDL_Texture* t = textures_.get(item.image);
    SDL_BlendMode native = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &native);
    bool translucent = item.colour.a < 1 && native == SDL_BLENDMODE_NONE;
    if (translucent) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const auto& c = item.corners;
    if (axisAligned(item)) {
        Uint8 r = channel(item.colour.r), g = channel(item.colour.g), b = channel(item.colour.b);
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, channel(item.colour.a));
        engine::Rect box = screenBox(item);
        SDL_FRect dst{box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y};
        // A negative scale shows as corners in swapped places; flipX mirrors on top of that.
        bool mirroredX = (c[1].x < c[0].x) != item.flipX;
        bool mirroredY = c[3].y > c[0].y;
        int flip = (mirroredX ? SDL_FLIP_HORIZONTAL : 0) | (mirroredY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
    } else {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_Color col{channel(item.colour.r), channel(item.colour.g), channel(item.colour.b), channel(item.colour.a)};
        float u0 = item.flipX ? 1.0f : 0.0f, u1 = 1 - u0;
        SDL_Vertex v[4] = {{{c[0].x, c[0].y}, col, {u0, 1}},
                           {{c[1].x, c[1].y}, col, {u1, 1}},
                           {{c[2].x, c[2].y}, col, {u1, 0}},
                           {{c[3].x, c[3].y}, col, {u0, 0}}};
        static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, t, v, 4, kQuad, 6);
    }
    if (translucent) SDL_SetTextureBlendMode(t, native);
}

void Renderer::text(const std::string& s, float centreX, float centreY, float pixelSize, unsigned char rgb[3]) {
    // The font's cells are about 7 px high; each of its quads becomes one filled rectangle.
    static char buffer[64 * 1024];
    std::string copy = s;
    float scale = pixelSize / 7.0f;
    float w = float(stb_easy_font_width(copy.data())) * scale;
    int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer, sizeof buffer);
    std::vector<SDL_FRect> rects;
    rects.reserve(std::size_t(quads));
    struct Vertex {
        float x, y, z;
        unsigned char c[4];
    };
    const auto* v = reinterpret_cast<const Vertex*>(buffer);
    float x0 = centreX - w / 2, y0 = centreY - pixelSize / 2;
    for (int q = 0; q < quads; ++q) {
        const Vertex* a = &v[q * 4];
        rects.push_back({x0 + a[0].x * scale, y0 + a[0].y * scale, (a[2].x - a[0].x) * scale, (a[2].y - a[0].y) * scale});
    }
    SDL_SetRenderDrawColor(renderer_, rgb[0], rgb[1], rgb[2], 255);
    SDL_RenderFillRectsF(renderer_, rects.data(), int(rects.size()));
}

void Renderer::drawOverlays(const engine::Overlays& overlays, double now, int width, int height) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    float W = float(width), H = float(height);
    // Banners first: a full-screen card covers everything, banners included.
    std::vector<const engine::Overlay*> cards;
    for (const engine::Overlay& o : overlays.shown())
        if (o.kind == engine::OverlayKind::TopStrip) cards.push_back(&o);
    for (const engine::Overlay& o : overlays.shown())
        if (o.kind != engine::OverlayKind::TopStrip) cards.push_back(&o);
    for (const engine::Overlay* card : cards) {
        const engine::Overlay& o = *card;
        unsigned char ink[3] = {kInk[0], kInk[1], kInk[2]};
        if (o.kind == engine::OverlayKind::TopStrip) {
            engine::Rect area = engine::Overlays::stripArea();
            SDL_FRect strip{area.min.x * W, area.min.y * H, (area.max.x - area.min.x) * W, (area.max.y - area.min.y) * H};
            float h = strip.h;
            fill(renderer_, strip, kCream);
            frame(renderer_, strip, std::max(2.0f, H / 240), kInk);
            text(o.title, strip.x + strip.w / 2, strip.y + h / 2, h * 0.4f, ink);
            continue;
        }
        fill(renderer_, {0, 0, W, H}, kInk, 235);
        SDL_FRect panel{W * 0.12f, H * 0.18f, W * 0.76f, H * 0.72f};
        fill(renderer_, panel, kYellow);
        frame(renderer_, panel, std::max(3.0f, H / 160), kInk);
        text(o.title, W / 2, H * 0.54f, H * 0.09f, ink);
        engine::Rect area = engine::Overlays::closeButtonArea();
        SDL_FRect close{area.min.x * W, area.min.y * H, (area.max.x - area.min.x) * W, (area.max.y - area.min.y) * H};
        bool closable = now >= o.closableAt;
        fill(renderer_, close, closable ? kRed : kGrey);
        frame(renderer_, close, std::max(2.0f, H / 240), kInk);
        unsigned char white[3] = {kWhite[0], kWhite[1], kWhite[2]};
        std::string label = closable ? "X" : std::to_string(int(std::ceil(o.closableAt - now)));
        text(label, close.x + close.w / 2, close.y + close.h / 2, close.h * 0.5f, white);
    }
}

}  // namespace player
