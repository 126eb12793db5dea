/*
 * Keeps two grids of tile hashes, one for the frame being painted and one for the frame before,
 * and turns the tiles that differ into rectangles. Each frame runs begin(), then add() for its
 * primitives in paint order, then finish(), which compares the grids and swaps them. touches() and
 * whole() read the flags that finish() leaves behind.
 */
#include "backends/sdl/damage.h"

#include <algorithm>

namespace player {

namespace {

// splitmix64's finaliser: every bit of the input reaches every bit of the output.
std::uint64_t scramble(std::uint64_t v) {
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}

// Not commutative: the same primitives in another order fold to another hash.
std::uint64_t fold(std::uint64_t h, std::uint64_t v) { return scramble(h ^ scramble(v)); }

}  // namespace

std::uint64_t hashOf(std::initializer_list<std::uint64_t> values) {
    std::uint64_t h = 0;
    for (std::uint64_t v : values) h = fold(h, v);
    return h;
}

void Damage::begin(int width, int height) {
    if (width != width_ || height != height_) {
        width_ = width, height_ = height;
        // Rounded up, so a partial tile at the edge counts: 1280 x 720 gives 20 columns and 12
        // rows, the last row 16 pixels high.
        cols_ = (width + kTile - 1) / kTile, rows_ = (height + kTile - 1) / kTile;
        last_.assign(std::size_t(cols_) * rows_, 0);
        resized_ = true;
    }
    now_.assign(std::size_t(cols_) * rows_, 0);
}

bool Damage::span(ScreenRect box, int& c0, int& r0, int& c1, int& r1) const {
    int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
    int x1 = std::min(box.x + box.w, width_), y1 = std::min(box.y + box.h, height_);
    if (x1 <= x0 || y1 <= y0) return false;
    // The far edges are exclusive, hence the - 1: a box at x 0 that is 64 wide stays in column 0,
    // and one 65 wide reaches column 1.
    c0 = x0 / kTile, r0 = y0 / kTile, c1 = (x1 - 1) / kTile, r1 = (y1 - 1) / kTile;
    return true;
}

void Damage::add(ScreenRect box, std::uint64_t hash) {
    int c0, r0, c1, r1;
    if (!span(box, c0, r0, c1, r1)) return;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            std::uint64_t& tile = now_[std::size_t(r) * cols_ + c];
            tile = fold(tile, hash);
        }
}

const std::vector<ScreenRect>& Damage::finish(bool whole) {
    whole = whole || resized_;
    resized_ = false;
    damaged_.assign(now_.size(), false);
    bool all = true;
    for (std::size_t i = 0; i < now_.size(); ++i) {
        damaged_[i] = whole || now_[i] != last_[i];
        all = all && damaged_[i];
    }
    whole_ = all && !now_.empty();
    // This frame's hashes become the ones the next frame is compared with; the old ones left in
    // now_ are wiped by begin(), so finish() must run once per begin().
    std::swap(now_, last_);
    rects_.clear();
    // Runs along each row; a run under one of the same span ending just above lengthens it.
    for (int r = 0; r < rows_; ++r) {
        std::size_t rowStart = rects_.size();
        for (int c = 0; c < cols_;) {
            if (!damaged_[std::size_t(r) * cols_ + c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < cols_ && damaged_[std::size_t(r) * cols_ + end]) ++end;
            ScreenRect run{c * kTile, r * kTile, std::min(end * kTile, width_) - c * kTile,
                           std::min((r + 1) * kTile, height_) - r * kTile};
            // Only rectangles from earlier rows may grow. The row's start is kept as an index
            // because push_back can move the storage and invalidate an iterator.
            auto rowEnd = rects_.begin() + std::ptrdiff_t(rowStart);
            auto above = std::find_if(rects_.begin(), rowEnd, [&](const ScreenRect& a) {
                return a.x == run.x && a.w == run.w && a.y + a.h == run.y;
            });
            if (above != rowEnd) above->h += run.h;
            else rects_.push_back(run);
            c = end;
        }
    }
    return rects_;
}

bool Damage::touches(ScreenRect box) const {
    int c0, r0, c1, r1;
    if (!span(box, c0, r0, c1, r1)) return false;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (damaged_[std::size_t(r) * cols_ + c]) return true;
    return false;
}

}  // namespace player
