// Which parts of a frame changed since the frame before, found from what the
// frame paints rather than from its pixels. The target is cut into tiles;
// every primitive painted (a picture at its place, a box of colour, the
// clear, the last frame's fade) folds a hash of itself into every tile its
// screen box touches, in paint order. A tile whose hash differs from the
// last frame's is damaged: something painted there changed, came, went or
// moved in the order. Repainted with the canvas clipped to the damaged
// tiles, a frame has the pixels it would have painted whole, since each
// pixel depends only on what is painted over it.
//
//   damage.begin(width, height);
//   for (const Primitive& p : frame) damage.add(p.box, p.hash);
//   for (const ScreenRect& r : damage.finish(/*whole=*/false)) present(r);
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace player {

// A rectangle of the target in whole pixels.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
};

// A hash of the values given, in order.
std::uint64_t hashOf(std::initializer_list<std::uint64_t> values);
inline std::uint64_t bitsOf(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

class Damage {
public:
    static constexpr int kTile = 64;

    // Starts a frame on a target of this size; a new size damages it whole.
    void begin(int width, int height);
    // One primitive painting within `box` (clipped to the target).
    void add(ScreenRect box, std::uint64_t hash);
    // Ends the frame: the damaged tiles as rectangles, runs of tiles along a
    // row merged, and rows of the same runs merged; empty when nothing
    // changed. `whole` damages every tile (the target's pixels are not the
    // last frame's).
    const std::vector<ScreenRect>& finish(bool whole);
    // Whether a box meets a damaged tile (after finish).
    bool touches(ScreenRect box) const;
    // Whether every tile is damaged (after finish).
    bool whole() const { return whole_; }

private:
    // The tiles a box touches, clipped to the target; false when none.
    bool span(ScreenRect box, int& c0, int& r0, int& c1, int& r1) const;

    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    bool resized_ = true;
    bool whole_ = false;
    std::vector<std::uint64_t> now_, last_;
    std::vector<bool> damaged_;
    std::vector<ScreenRect> rects_;
};

}  // namespace player
