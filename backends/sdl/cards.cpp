#include "backends/sdl/cards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/media/overlay.h"

namespace player {

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// The backdrop behind a card is the palette's ink (docs/art.md); the scene
// shows faintly through it.
constexpr Rgba kDim{0x3B, 0x2A, 0x4A, 235};

Fill area(engine::Rect r, float W, float H) {
    return {r.min.x * W, r.min.y * H, (r.max.x - r.min.x) * W, (r.max.y - r.min.y) * H, {}};
}

}  // namespace

std::vector<Fill> cardFills(const engine::Overlays& overlays, double now, int width, int height) {
    std::vector<Fill> out;
    float W = float(width), H = float(height);
    // Banners first: a full-screen card covers everything, banners included.
    for (const engine::Overlay& o : overlays.shown()) {
        if (o.kind != engine::OverlayKind::TopStrip) continue;
        Fill strip = area(engine::Overlays::stripArea(), W, H);
        strip.image = "ad_banner";
        out.push_back(strip);
    }
    for (const engine::Overlay& o : overlays.shown()) {
        if (o.kind == engine::OverlayKind::TopStrip) continue;
        // The dimmed backdrop under the whole card: its rounded corners show it.
        float px = std::round(W * 0.12f), py = std::round(H * 0.18f);
        out.push_back({0, 0, W, H, kDim});
        out.push_back({px, py, std::round(W * 0.88f) - px, std::round(H * 0.9f) - py, {}, "ad_card"});
        Fill close = area(engine::Overlays::closeButtonArea(), W, H);
        // Grey with the whole seconds left until it works, then red with an X.
        int wait = int(std::ceil(o.closableAt - now));
        close.image = now >= o.closableAt ? "ad_close" : "ad_close_" + std::to_string(std::clamp(wait, 1, 5));
        out.push_back(close);
    }
    return out;
}

}  // namespace player
