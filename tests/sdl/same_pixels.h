// Whether two 32-bit surfaces of the same size hold the same pixels; where
// they do not, the first pixel that differs.
#pragma once

#include <cstring>
#include <sstream>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

namespace sdltest {

inline ::testing::AssertionResult samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + std::size_t(y) * a->pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + std::size_t(y) * b->pitch);
        for (int x = 0; x < a->w; ++x)
            if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex << ra[x] << " against " << rb[x];
    }
    return ::testing::AssertionSuccess();
}

}  // namespace sdltest
