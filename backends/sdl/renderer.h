// Draws a frame with an SDL renderer: the scene's draw list, then the cards
// the platform stand-ins show over it (an advert's full-screen card with its
// close button, the top banner strip). Works the same on a window's renderer
// and on the software renderer of an offscreen surface.
//
//   Renderer r(sdlRenderer, assets / "art", report);
//   r.drawFrame(engine);             // clears, draws; the caller presents
#pragma once

#include <filesystem>
#include <string>

#include "backends/sdl/draw_list.h"
#include "backends/sdl/textures.h"

struct SDL_Renderer;

namespace engine {
class Engine;
class Overlays;
}  // namespace engine

namespace player {

// The camera's view mapped onto the renderer's whole output.
ScreenMapping mappingFor(engine::Engine& engine, SDL_Renderer* renderer);

class Renderer {
public:
    Renderer(SDL_Renderer* renderer, std::filesystem::path artDir, Textures::Reporter report);

    void drawFrame(engine::Engine& engine);
    void drawList(const DrawList& list);
    void drawItem(const DrawItem& item);
    void drawOverlays(const engine::Overlays& overlays, double now, int width, int height);

    Textures& textures() { return textures_; }

private:
    void text(const std::string& s, float centreX, float centreY, float pixelSize, unsigned char rgb[3]);

    SDL_Renderer* renderer_;
    Textures textures_;
    const void* drawnScene_ = nullptr;
};

}  // namespace player
