// The cards the platform stand-ins show over the scene (a top banner strip,
// an advert's full-screen card with its close button) and the keyboard
// focus's ring, laid out as boxes in
// screen pixels, back to front, without touching SDL, so the renderer draws
// them and the benchmark's bare floor can draw the same. A box is a colour
// (the dimmed backdrop) or one of the art images of assets/art/ads/
// stretched over it (the banner, the card, the close button in its state).
//
//   for (const Fill& f : cardFills(engine.overlays(), engine.runTime(), 1280, 720)) fill(f);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Overlays;
}

namespace player {

struct Fill {
    float x = 0, y = 0, w = 0, h = 0;
    std::array<std::uint8_t, 4> rgba{};
    std::string image{};  // an art image drawn over the box instead of the colour
};

std::vector<Fill> cardFills(const engine::Overlays& overlays, double now, int width, int height);
// Every art image the cards may draw, so they can be read before a card comes up.
std::vector<std::string> cardImages();

// Every art image the cards draw, so that they are read before a card comes up.
std::vector<std::string> cardImages();

// The keyboard focus's ring round a box in screen pixels: a yellow frame
// inside an ink one, just outside the box, seen on light and dark art alike.
std::vector<Fill> focusRing(float x, float y, float w, float h);

}  // namespace player
