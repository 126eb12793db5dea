// Draws a frame: the scene's draw list, then the cards the platform
// stand-ins show over it (an advert's full-screen card with its close button,
// the top banner strip). Either through an SDL renderer (a GPU, the browser's
// WebGL), straight into a 32-bit surface with pixman (the window's own
// pixels, an offscreen frame): pixman's vector paths blend, scale and turn
// with filtering several times faster than SDL's software renderer; or on a
// canvas the platform draws itself (the browser's 2D canvas without WebGL).
//
//   Renderer r(sdlRenderer, assets / "art", report);   // or Renderer r(surface, ...)
//   r.drawFrame(engine);             // clears, draws; the caller presents
//   present(r.changed());            // painting: only what changed is repainted
//
// Painting into a surface repaints only the tiles whose content changed
// (Damage): a frame is first listed as the primitives it paints, hashed into
// the tiles they touch, then painted with the canvas clipped to the damaged
// tiles. The surface is taken to hold the last frame this renderer painted:
// whatever else writes into it, or shows it anew (an exposed window), calls
// repaintAll().
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "backends/sdl/cards.h"
#include "backends/sdl/damage.h"
#include "backends/sdl/draw_list.h"
#ifndef __EMSCRIPTEN__
#include "backends/sdl/picture.h"
#endif
#include "backends/sdl/textures.h"
#include "engine/data/read_ahead.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class Engine;
struct GuideHand;
struct ImageInfo;
class Overlays;
struct SceneListEntry;
}  // namespace engine

namespace player {

// The camera's view mapped onto the renderer's whole output.
ScreenMapping mappingFor(engine::Engine& engine, SDL_Renderer* renderer);

class Renderer {
public:
    // targetFormat: the pixel format drawn into; decoder: where images are
    // decoded when there is no worker thread (see Textures).
    Renderer(SDL_Renderer* renderer, std::filesystem::path artDir, Textures::Reporter report,
             std::uint32_t targetFormat = 0, ImageDecoder* decoder = nullptr);
    // Draws into `target`, an XRGB8888 or ARGB8888 surface (canPaint).
    Renderer(SDL_Surface* target, std::filesystem::path artDir, Textures::Reporter report);
    // Draws on a canvas the platform draws itself (the browser's 2D canvas).
    Renderer(Canvas2D& canvas, std::filesystem::path artDir, Textures::Reporter report, ImageDecoder* decoder = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    static bool canPaint(std::uint32_t surfaceFormat);
    // A window's surface is a new one after a resize.
    void setTarget(SDL_Surface* target);

    // Has the art of scenesToKeep read ahead on a worker thread (the scene
    // files read for the names too), with the cards' and the idle hint's
    // art, and lets go of the rest once that is worked out. drawFrame calls
    // it; calling it before the first frame starts reading the first scene's
    // art early (the rest follows that frame).
    void prepare(engine::Engine& engine);
    // Whether scene `index` has all its pictures in (read, or found broken),
    // so that its first frame waits for none: a load gate's question. Where
    // pictures are decoded away from the frame (the browser) it prepares for
    // the scene and asks for its pictures at once, so it is asked once the
    // scene's files are all there (an image missing then is reported).
    bool ready(engine::Engine& engine, int index);
    // Works out again what to read ahead, at the next frame: files it found
    // missing may have arrived (the browser's packs).
    void replan();
    // Art that may come over any scene once the game is up, unannounced by
    // the scene files, kept like the cards' (a platform that decodes ahead).
    void keepAlways(std::vector<std::string> images) { keptAlways_ = std::move(images); }
    void drawFrame(engine::Engine& engine);
    // What the last drawFrame changed of the target, to be presented: the
    // damaged tiles when painting (none when nothing changed), else the whole.
    const std::vector<ScreenRect>& changed() const { return changed_; }
    // The next frame is painted and presented whole.
    void repaintAll() { paintAll_ = true; }
    // Drawn at once, outside a frame (the next frame is then painted whole).
    void drawList(const DrawList& list);
    void drawItem(const DrawItem& item);
    void drawOverlays(const engine::Overlays& overlays, double now, int width, int height);
    // Boxes in screen pixels: a colour, or an art image stretched over the box.
    void drawFills(const std::vector<Fill>& fills);

    // How long the old scene's last frame takes to fade out over a newly
    // loaded scene (seconds of the run's clock: it fades under an advert too).
    static constexpr double kSceneFade = 0.3;

    Textures& textures() { return textures_; }

private:
    // One primitive of a frame, in paint order.
    struct Step {
        enum class Kind { Clear, Item, Colours, LastFrame } kind = Kind::Item;
        DrawItem item;                    // Item
        pixman_image_t* image = nullptr;  // Item, when painting: the picture it paints
        std::vector<Fill> colours;        // Colours: boxes of colour, no image
        double alpha = 0;                 // LastFrame
        ScreenRect box;                   // when painting: the pixels it may touch
    };
    void add(const DrawItem& item);
    void add(const std::vector<Fill>& fills);
    void paintSteps(int width, int height);
    void paintDamaged(int width, int height);
    void run(const Step& step);
    std::uint64_t hashOf(const Step& step) const;
    static std::uint64_t hashOf(const Fill& fill);
    ScreenRect boxOf(const Step& step) const;
    // Anything drawn outside drawFrame: the canvas no longer holds the last frame.
    void drawnOutsideAFrame();

    void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void drawOne(const DrawItem& item, pixman_image_t* image);
    void colourBoxes(const std::vector<Fill>& colours);
    // The picture an item paints: a mirrored copy where it has one.
    pixman_image_t* pictureFor(const DrawItem& item);
    void paint(const DrawItem& item, pixman_image_t* image);
    void drawOnPage(const DrawItem& item);
    void paint(const std::vector<Fill>& fills);
    // The idle hint's hand, over the scene and under the cards.
    DrawItem handItem(const engine::GuideHand& hand, const engine::ImageInfo& image, const ScreenMapping& map) const;
    // The frame drawn last, kept as an image when the scene changes, and
    // drawn over the new scene at `alpha` (0..1) until the fade is over.
    void keepLastFrame(int width, int height);
    void warmUp();
    void drawLastFrame(double alpha);

    SDL_Renderer* renderer_ = nullptr;
    Canvas2D* page_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    pixman_image_t* canvas_ = nullptr;
    // Catalogue images a scene file names, by scene index; worked out off the frame.
    struct SceneArt {
        std::mutex mutex;
        std::map<int, std::vector<std::string>> byScene;
    };

    // Shared with the plans on the worker, which may outlive this.
    std::shared_ptr<SceneArt> sceneArt_ = std::make_shared<SceneArt>();
    Textures textures_;
    const void* drawnScene_ = nullptr;
    double sceneShownAt_ = -1;  // when a scene change was first drawn; -1: none yet
    DrawList lastList_;         // what the last frame drew of its scene
    // The old scene's last frame: copied from the canvas where it still holds
    // it, else drawn again from lastList_ into a texture.
    pixman_image_t* lastFrame_ = nullptr;
    SDL_Texture* lastFrameTexture_ = nullptr;
    bool lastFrameKept_ = false;
    bool warm_ = false;                  // the shader programs are linked
    const void* paintedInto_ = nullptr;  // the canvas the last frame was painted into
    std::optional<engine::Preparing> preparedFor_;
    std::vector<Step> steps_;
    Damage damage_;
    std::vector<ScreenRect> changed_;
    bool paintAll_ = true;
    std::uint64_t lastFrameKeptCount_ = 0;  // which kept frame the fade shows
    std::vector<std::string> keptAlways_;
#ifndef __EMSCRIPTEN__
    TintedCopies tints_;  // let go with each scene
#endif
};

}  // namespace player
