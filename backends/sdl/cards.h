// The cards the platform stand-ins show over the scene (a top banner strip,
// an advert's full-screen card with its close button), laid out as filled
// rectangles in screen pixels, back to front, without touching SDL, so the
// renderer draws them and the benchmark's bare floor can draw the same.
//
//   for (const Fill& f : cardFills(engine.overlays(), engine.time(), 1280, 720)) fill(f);
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Overlays;
}

namespace player {

struct Fill {
    float x = 0, y = 0, w = 0, h = 0;
    std::array<std::uint8_t, 4> rgba{};
};

std::vector<Fill> cardFills(const engine::Overlays& overlays, double now, int width, int height);

}  // namespace player
