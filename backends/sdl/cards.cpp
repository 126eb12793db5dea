#include "backends/sdl/cards.h"

#include <algorithm>
#include <cmath>
#include <string>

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

using Rgba = std::array<std::uint8_t, 4>;

// Palette colours of the cards (docs/art.md).
constexpr Rgba kInk{0x3B, 0x2A, 0x4A, 255};
constexpr Rgba kCream{0xFF, 0xF4, 0xDC, 255};
constexpr Rgba kRed{0xE8, 0x41, 0x3C, 255};
constexpr Rgba kGrey{0x98, 0xA6, 0xB5, 255};
constexpr Rgba kWhite{0xFF, 0xFF, 0xFF, 255};
constexpr Rgba kYellow{0xFF, 0xD9, 0x3B, 255};
// The scene shows faintly through the dimmed backdrop of an advert.
constexpr std::uint8_t kBackdropAlpha = 235;

class Layout {
public:
    explicit Layout(std::vector<Fill>& out) : out_(out) {}

    void fill(Fill f) { out_.push_back(f); }
    void fill(float x, float y, float w, float h, Rgba c) { out_.push_back({x, y, w, h, c}); }

    void frame(const Fill& r, float thickness, Rgba c) {
        fill(r.x, r.y, r.w, thickness, c);
        fill(r.x, r.y + r.h - thickness, r.w, thickness, c);
        fill(r.x, r.y, thickness, r.h, c);
        fill(r.x + r.w - thickness, r.y, thickness, r.h, c);
    }

    // The font's cells are about 7 px high; each of its quads becomes one rectangle.
    void text(const std::string& s, float centreX, float centreY, float pixelSize, Rgba c) {
        static char buffer[64 * 1024];
        std::string copy = s;
        float scale = pixelSize / 7.0f;
        float w = float(stb_easy_font_width(copy.data())) * scale;
        int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer, sizeof buffer);
        struct Vertex {
            float x, y, z;
            unsigned char c[4];
        };
        const auto* v = reinterpret_cast<const Vertex*>(buffer);
        float x0 = centreX - w / 2, y0 = centreY - pixelSize / 2;
        for (int q = 0; q < quads; ++q) {
            const Vertex* a = &v[q * 4];
            fill(x0 + a[0].x * scale, y0 + a[0].y * scale, (a[2].x - a[0].x) * scale, (a[2].y - a[0].y) * scale, c);
        }
    }

private:
    std::vector<Fill>& out_;
};

Fill area(engine::Rect r, float W, float H) {
    return {r.min.x * W, r.min.y * H, (r.max.x - r.min.x) * W, (r.max.y - r.min.y) * H, {}};
}

}  // namespace

std::vector<Fill> cardFills(const engine::Overlays& overlays, double now, int width, int height) {
    std::vector<Fill> out;
    Layout draw(out);
    float W = float(width), H = float(height);
    // Banners first: a full-screen card covers everything, banners included.
    for (const engine::Overlay& o : overlays.shown()) {
        if (o.kind != engine::OverlayKind::TopStrip) continue;
        Fill strip = area(engine::Overlays::stripArea(), W, H);
        strip.rgba = kCream;
        draw.fill(strip);
        draw.frame(strip, std::max(2.0f, H / 240), kInk);
        draw.text(o.title, strip.x + strip.w / 2, strip.y + strip.h / 2, strip.h * 0.4f, kInk);
    }
    for (const engine::Overlay& o : overlays.shown()) {
        if (o.kind == engine::OverlayKind::TopStrip) continue;
        // The dimmed backdrop only where the opaque panel leaves the scene showing:
        // blending the pixels the panel then covers would be wasted work. Whole
        // pixels, so that the strips and the panel meet without a seam.
        float px = std::round(W * 0.12f), py = std::round(H * 0.18f);
        Fill panel{px, py, std::round(W * 0.88f) - px, std::round(H * 0.9f) - py, kYellow};
        Rgba dim{kInk[0], kInk[1], kInk[2], kBackdropAlpha};
        draw.fill(0, 0, W, panel.y, dim);
        draw.fill(0, panel.y + panel.h, W, H - panel.y - panel.h, dim);
        draw.fill(0, panel.y, panel.x, panel.h, dim);
        draw.fill(panel.x + panel.w, panel.y, W - panel.x - panel.w, panel.h, dim);
        draw.fill(panel);
        draw.frame(panel, std::max(3.0f, H / 160), kInk);
        draw.text(o.title, W / 2, H * 0.54f, H * 0.09f, kInk);
        Fill close = area(engine::Overlays::closeButtonArea(), W, H);
        bool closable = now >= o.closableAt;
        close.rgba = closable ? kRed : kGrey;
        draw.fill(close);
        draw.frame(close, std::max(2.0f, H / 240), kInk);
        std::string label = closable ? "X" : std::to_string(int(std::ceil(o.closableAt - now)));
        draw.text(label, close.x + close.w / 2, close.y + close.h / 2, close.h * 0.5f, kWhite);
    }
    return out;
}

}  // namespace player
