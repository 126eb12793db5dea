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

constexpr const char* kBanner = "ad_banner";
constexpr const char* kCard = "ad_card";
constexpr const char* kClose = "ad_close";
constexpr int kCloseWaits = 5;  // ad_close_1 to ad_close_5: the seconds left
std::string closeWaiting(int seconds) { return std::string(kClose) + "_" + std::to_string(seconds); }

}  // namespace

std::vector<std::string> cardImages() {
    std::vector<std::string> out{kBanner, kCard, kClose};
    for (int s = 1; s <= kCloseWaits; ++s) out.push_back(closeWaiting(s));
    return out;
}

std::vector<Fill> cardFills(const engine::Overlays& overlays, double now, int width, int height) {
    std::vector<Fill> out;
    float W = float(width), H = float(height);
    // Banners first: a full-screen card covers everything, banners included.
    for (const engine::Overlay& o : overlays.shown()) {
        if (o.kind != engine::OverlayKind::TopStrip) continue;
        Fill strip = area(engine::Overlays::stripArea(), W, H);
        strip.image = kBanner;
        out.push_back(strip);
    }
    for (const engine::Overlay& o : overlays.shown()) {
        if (o.kind == engine::OverlayKind::TopStrip) continue;
        // The dimmed backdrop under the whole card: its rounded corners show it.
        float px = std::round(W * 0.12f), py = std::round(H * 0.18f);
        out.push_back({0, 0, W, H, kDim});
        out.push_back({px, py, std::round(W * 0.88f) - px, std::round(H * 0.9f) - py, {}, kCard});
        Fill close = area(engine::Overlays::closeButtonArea(), W, H);
        // Grey with the whole seconds left until it works, then red with an X.
        int wait = int(std::ceil(o.closableAt - now));
        close.image = now >= o.closableAt ? kClose : closeWaiting(std::clamp(wait, 1, kCloseWaits));
        out.push_back(close);
    }
    return out;
}

std::vector<Fill> focusRing(float x, float y, float w, float h) {
    constexpr Rgba kInkRing{0x3B, 0x2A, 0x4A, 255}, kYellowRing{0xFF, 0xD9, 0x3B, 255};
    std::vector<Fill> out;
    // Four bars of thickness t around the box grown by `grow` on every side.
    auto frame = [&](float grow, float t, Rgba colour) {
        float x0 = std::round(x - grow), y0 = std::round(y - grow);
        float x1 = std::round(x + w + grow), y1 = std::round(y + h + grow);
        out.push_back({x0, y0, x1 - x0, t, colour});
        out.push_back({x0, y1 - t, x1 - x0, t, colour});
        out.push_back({x0, y0 + t, t, y1 - y0 - 2 * t, colour});
        out.push_back({x1 - t, y0 + t, t, y1 - y0 - 2 * t, colour});
    };
    frame(9, 8, kInkRing);
    frame(7, 4, kYellowRing);
    return out;
}

}  // namespace player
