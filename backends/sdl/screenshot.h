// Offscreen drawing: a software renderer on a memory surface (no display,
// no video driver) and its pixels written as a PNG.
//
//   Offscreen target(1280, 720);
//   renderer.drawFrame(engine);  // with target.renderer()
//   target.writePng("scene1.png", error);
#pragma once

#include <filesystem>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace player {

class Offscreen {
public:
    Offscreen(int width, int height);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    // Why there is no renderer, when !ok().
    const std::string& error() const { return error_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // RGBA value of one pixel (tests).
    unsigned pixel(int x, int y) const;
    bool writePng(const std::filesystem::path& file, std::string& error) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
};

}  // namespace player
