// Offscreen drawing: a software renderer on a memory surface (no display,
// no video driver) and its pixels written as a PNG.
//
//   Offscreen target(1280, 720);                 // or (w, h, the window's pixel format)
//   Renderer renderer(target.surface(), art, report);
//   renderer.drawFrame(engine);
//   target.writePng("scene1.png", error);
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace player {

class Offscreen {
public:

    // pixelFormat: an SDL_PIXELFORMAT_*; unknown (0) means ARGB8888.
    Offscreen(int width, int height, std::uint32_t pixelFormat = 0);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    // Why there is no renderer, when !ok().
    const std::string& error() const { return error_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }
    // RGBA value of one pixel (tests).
    unsigned pixel(int x, int y) const;
    // Written whole or not at all: on failure (a full disk, /dev/full, a
    // missing folder) no part-written file is left, and `error` says why.
    bool writePng(const std::filesystem::path& file, std::string& error) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
};

}  // namespace player
