/*
 * Gives a frame memory to be drawn into without a window, then read back as single pixels or saved
 * as a PNG. The constructor pairs a 32-bit surface with a software renderer on it; reading and
 * saving go straight to the surface, so both need its creation to have succeeded.
 */
#include "backends/sdl/screenshot.h"

#include <vector>

#include <SDL.h>
#include <stb/stb_image_write.h>

#include "engine/data/files.h"

namespace player {

Offscreen::Offscreen(int width, int height, std::uint32_t pixelFormat) {
    if (pixelFormat == SDL_PIXELFORMAT_UNKNOWN) pixelFormat = SDL_PIXELFORMAT_ARGB8888;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, pixelFormat);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // One check covers both failures, as no renderer is made without a surface.
    if (!renderer_) error_ = SDL_GetError();
}

Offscreen::~Offscreen() {
    // The renderer draws into the surface, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Packs red into the top byte whatever the surface's format: opaque red gives 0xFF0000FF. x and y
// must lie inside the surface.
unsigned Offscreen::pixel(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + std::size_t(y) * surface_->pitch;
    Uint32 argb = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(argb, surface_->format, &r, &g, &b, &a);
    return unsigned(r) << 24 | unsigned(g) << 16 | unsigned(b) << 8 | a;
}

bool Offscreen::writePng(const std::filesystem::path& file, std::string& error) const {
    int w = surface_->w, h = surface_->h;
    std::vector<unsigned char> rgba(std::size_t(w) * h * 4);
    // RGBA32 means R, G, B, A in byte order on any machine, as stb expects.
    SDL_ConvertPixels(w, h, surface_->format->format, surface_->pixels, surface_->pitch, SDL_PIXELFORMAT_RGBA32,
                      rgba.data(), w * 4);
    // The frame is opaque; what the clear left is not transparency.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string png;
    auto append = [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<char*>(data), std::size_t(size)); };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write \"" + file.string() + "\": the frame cannot be encoded";
        return false;
    }
    // Encoded in memory first, so a failed encoding leaves the file untouched.
    if (auto why = engine::writeFile(file, png)) {
        error = "cannot write \"" + file.string() + "\": " + *why;
        return false;
    }
    return true;
}

}  // namespace player
