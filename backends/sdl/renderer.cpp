#include "backends/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <unordered_set>

#include <SDL.h>
// The browser draws through WebGL; painting into a surface is the desktop's way.
#ifndef __EMSCRIPTEN__
#include <pixman.h>
#endif

#include "backends/sdl/cards.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/data/read_ahead.h"
#include "engine/media/overlay.h"

namespace player {

namespace {

Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

#ifdef __EMSCRIPTEN__
// Every texture in the browser is RGBA, so that one shader program draws them all.
constexpr Uint32 kLastFrameFormat = SDL_PIXELFORMAT_RGBA32;
#else
constexpr Uint32 kLastFrameFormat = SDL_PIXELFORMAT_ARGB8888;
#endif

// The ink of the cards, behind everything until the scene's art covers it.
constexpr Uint8 kInk[3] = {0x3B, 0x2A, 0x4A};

#ifndef __EMSCRIPTEN__
// pixman takes premultiplied 16-bit channels.
pixman_color_t premultiplied(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    auto ch = [a](Uint8 c) { return std::uint16_t(unsigned(c) * a * 257 / 255); };
    return {ch(r), ch(g), ch(b), std::uint16_t(a * 257)};
}

pixman_format_code_t pixmanFormat(Uint32 sdlFormat) {
    if (sdlFormat == SDL_PIXELFORMAT_XRGB8888) return PIXMAN_x8r8g8b8;
    if (sdlFormat == SDL_PIXELFORMAT_ARGB8888) return PIXMAN_a8r8g8b8;
    return pixman_format_code_t(0);
}

pixman_fixed_t fixed(double v) { return pixman_double_to_fixed(v); }

// The columns a convex quad covers between rows y0 and y1: the ends of its
// edges clipped to those rows.
std::pair<float, float> quadColumns(const std::array<engine::Vec2, 4>& c, float y0, float y1) {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (int i = 0; i < 4; ++i) {
        engine::Vec2 p = c[i], q = c[(i + 1) % 4];
        float ya = std::max(y0, std::min(p.y, q.y)), yb = std::min(y1, std::max(p.y, q.y));
        if (ya > yb) continue;
        for (float y : {ya, yb}) {
            float x = p.y == q.y ? (y == ya ? p.x : q.x) : p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    return {lo, hi};
}

// Rows of a turned picture's box composited at once: a band only as wide
// as the quad is there, since at 45 degrees the quad fills half its box and
// every pixel of the box costs pixman's filtered fetch.
constexpr int kTurnedBand = 16;

// A picture of one colour, upright, painted as a box of its colour, tinted
// and faded as its pixels would be: no pixels of it are read.
void paintOneColour(pixman_image_t* canvas, std::uint32_t argb, const engine::Colour& tint, Uint8 alpha, const Placement& p) {
    auto ch = [&](int shift, Uint8 t) {
        return std::uint16_t(std::lround(double((argb >> shift) & 0xFF) * t * alpha / (255.0 * 255.0)) * 257);
    };
    pixman_color_t c{ch(16, channel(tint.r)), ch(8, channel(tint.g)), ch(0, channel(tint.b)), ch(24, 255)};
    // An opaque box is filled without clipping to the canvas: kept on it here.
    pixman_box32_t box{std::max(p.x, 0), std::max(p.y, 0), std::min(p.x + p.w, pixman_image_get_width(canvas)),
                       std::min(p.y + p.h, pixman_image_get_height(canvas))};
    if (c.alpha > 0 && box.x2 > box.x1 && box.y2 > box.y1) pixman_image_fill_boxes(PIXMAN_OP_OVER, canvas, &c, 1, &box);
}
#endif

}  // namespace

#ifndef __EMSCRIPTEN__
bool Renderer::canPaint(Uint32 surfaceFormat) { return pixmanFormat(surfaceFormat) != 0; }
#else
bool Renderer::canPaint(Uint32) { return false; }
#endif

ScreenMapping mappingFor(engine::Engine& engine, SDL_Renderer* renderer) {
    int w = engine::kNativeWidth, h = engine::kNativeHeight;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return ScreenMapping(engine.camera().view(), w, h);
}

Renderer::Renderer(SDL_Renderer* renderer, std::filesystem::path artDir, Textures::Reporter report,
                   std::uint32_t targetFormat, ImageDecoder* decoder)
    : renderer_(renderer), textures_(renderer, std::move(artDir), std::move(report), targetFormat, decoder) {}

Renderer::Renderer(Canvas2D& canvas, std::filesystem::path artDir, Textures::Reporter report, ImageDecoder* decoder)
    : page_(&canvas), textures_(canvas, std::move(artDir), std::move(report), decoder) {}

Renderer::Renderer(SDL_Surface* target, std::filesystem::path artDir, Textures::Reporter report)
    : textures_(nullptr, std::move(artDir), std::move(report)) {
    setTarget(target);
}

#ifndef __EMSCRIPTEN__
Renderer::~Renderer() {
    if (canvas_) pixman_image_unref(canvas_);
    if (lastFrame_) pixman_image_unref(lastFrame_);
    if (lastFrameTexture_) SDL_DestroyTexture(lastFrameTexture_);
}

void Renderer::setTarget(SDL_Surface* target) {
    // A resized window's surface may come back at the same address.
    if (target == surface_ && canvas_ && pixman_image_get_data(canvas_) == target->pixels &&
        pixman_image_get_width(canvas_) == target->w && pixman_image_get_height(canvas_) == target->h)
        return;
    if (canvas_) pixman_image_unref(canvas_);
    canvas_ = nullptr;
    surface_ = target;
    if (surface_ && canPaint(surface_->format->format))
        canvas_ = pixman_image_create_bits(pixmanFormat(surface_->format->format), surface_->w, surface_->h,
                                           static_cast<std::uint32_t*>(surface_->pixels), surface_->pitch);
    paintAll_ = true;
}
#else
Renderer::~Renderer() {
    if (lastFrameTexture_) SDL_DestroyTexture(lastFrameTexture_);
}
void Renderer::setTarget(SDL_Surface* target) { surface_ = target; }
#endif

void Renderer::drawFrame(engine::Engine& engine) {
    int w = engine::kNativeWidth, h = engine::kNativeHeight;
    if (canvas_) w = surface_->w, h = surface_->h;
    else if (page_) page_->size(w, h);
    else SDL_GetRendererOutputSize(renderer_, &w, &h);
    ScreenMapping map(engine.camera().view(), w, h);
    DrawList list;
    // A scene that follows another comes up under the old one's last frame,
    // which fades out over it: kept before prepare() lets the old art go.
    const bool change = engine.hasScene() && drawnScene_ && drawnScene_ != &engine.scene();
    if (change) {
        keepLastFrame(w, h);
        sceneShownAt_ = engine.runTime();
#ifndef __EMSCRIPTEN__
        tints_.clear();
#endif
    }
    // The frame that brings a scene up has the most to do: the work for the
    // scene after it (its art planned, decoded, taken in) starts in the next.
    // The scene's own art is in already.
    if (change) {
        textures_.skipFrame();
    } else {
        textures_.settle();
        prepare(engine);
    }
    if (!engine.hasScene()) warmUp();
    if (engine.hasScene()) {
        drawnScene_ = &engine.scene();
        list = buildDrawList(engine.scene(), engine.catalogue(), map);
    }
    // A scene whose first picture is an opaque backdrop over the whole frame needs no clear.
    bool covered = false;
    if (!list.empty()) {
        const DrawItem& back = list.front();
        Placement p = placement(back);
        covered = axisAligned(back) && back.colour == engine::kShown && p.x <= 0 && p.y <= 0 && p.x + p.w >= w &&
                  p.y + p.h >= h && textures_.opaque(back.image);
    }
    steps_.clear();
    if (!covered) steps_.push_back({.kind = Step::Kind::Clear});
    for (const DrawItem& item : list) add(item);
    if (engine.hasScene()) {
        if (engine::Object* focused = engine.input().focus().focused(engine.scene())) {
            engine::Rect r = focused->collider()->worldBounds();
            engine::Vec2 a = map.toScreen({r.min.x, r.max.y}), b = map.toScreen({r.max.x, r.min.y});
            add(focusRing(a.x, a.y, b.x - a.x, b.y - a.y));
        }
    }
    if (const auto& hand = engine.guide().hand())
        if (const engine::ImageInfo* image = engine.catalogue().image(engine::Guide::kImage))
            add(handItem(*hand, *image, map));
    // The fade is drawn only: it reads the run's clock and changes nothing in the game.
    double shown = engine.runTime() - sceneShownAt_;
    // The kept picture's memory stays for the next change, which then allocates nothing.
    if (lastFrameKept_ && shown < kSceneFade) steps_.push_back({.kind = Step::Kind::LastFrame, .alpha = 1 - shown / kSceneFade});
    else lastFrameKept_ = false;
    add(cardFills(engine.overlays(), engine.runTime(), map.width(), map.height()));
    paintSteps(w, h);
    lastList_ = std::move(list);
#ifndef __EMSCRIPTEN__
    paintedInto_ = canvas_ ? pixman_image_get_data(canvas_) : nullptr;
#endif
}

void Renderer::keepLastFrame(int width, int height) {
    lastFrameKept_ = false;
#ifndef __EMSCRIPTEN__
    if (canvas_) {
        // The canvas still holds the last frame, unless it is a new one (a resized window).
        if (paintedInto_ != pixman_image_get_data(canvas_)) return;
        if (lastFrame_ && (pixman_image_get_width(lastFrame_) != width || pixman_image_get_height(lastFrame_) != height)) {
            pixman_image_unref(lastFrame_);
            lastFrame_ = nullptr;
        }
        if (!lastFrame_) lastFrame_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, nullptr, 0);
        if (!lastFrame_) return;
        pixman_image_set_transform(canvas_, nullptr);
        pixman_image_composite32(PIXMAN_OP_SRC, canvas_, nullptr, lastFrame_, 0, 0, 0, 0, 0, 0, width, height);
        lastFrameKept_ = true;
        ++lastFrameKeptCount_;
        return;
    }
#endif
    if (page_) {
        // The page's canvas still shows the last frame.
        page_->keepFrame();
        lastFrameKept_ = true;
        return;
    }
    // A renderer's last frame is gone once presented: it is drawn again from its list.
    if (lastList_.empty()) return;
    if (lastFrameTexture_) {
        int tw = 0, th = 0;
        SDL_QueryTexture(lastFrameTexture_, nullptr, nullptr, &tw, &th);
        if (tw != width || th != height) {
            SDL_DestroyTexture(lastFrameTexture_);
            lastFrameTexture_ = nullptr;
        }
    }
    if (!lastFrameTexture_)
        lastFrameTexture_ = SDL_CreateTexture(renderer_, kLastFrameFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!lastFrameTexture_ || SDL_SetRenderTarget(renderer_, lastFrameTexture_) != 0) return;
    clear(kInk[0], kInk[1], kInk[2]);
    drawList(lastList_);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(lastFrameTexture_, SDL_BLENDMODE_BLEND);
    lastFrameKept_ = true;
}

void Renderer::drawLastFrame(double alpha) {
    auto a = std::uint8_t(std::lround(255 * std::clamp(alpha, 0.0, 1.0)));
#ifndef __EMSCRIPTEN__
    if (canvas_ && lastFrame_) {
        pixman_color_t c{0, 0, 0, std::uint16_t(a * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&c);
        pixman_image_composite32(PIXMAN_OP_OVER, lastFrame_, mask, canvas_, 0, 0, 0, 0, 0, 0,
                                 pixman_image_get_width(lastFrame_), pixman_image_get_height(lastFrame_));
        pixman_image_unref(mask);
        return;
    }
#endif
    if (page_) return page_->drawKept(float(a) / 255);
    if (!lastFrameTexture_) return;
    SDL_SetTextureAlphaMod(lastFrameTexture_, a);
    SDL_RenderCopy(renderer_, lastFrameTexture_, nullptr, nullptr);
}

void Renderer::warmUp() {
#ifdef __EMSCRIPTEN__
    if (!renderer_) return;
    // WebGL links a shader program at its first draw, a stall in that frame:
    // the ones the game draws with (pictures, colour boxes) are linked now,
    // before the first scene, with nothing to show for it.
    if (warm_) return;
    warm_ = true;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!t) return;
    const Uint32 clear = 0;
    SDL_UpdateTexture(t, nullptr, &clear, 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_Rect dot{0, 0, 1, 1};
    SDL_RenderCopy(renderer_, t, nullptr, &dot);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &dot);
    SDL_RenderFlush(renderer_);
    SDL_DestroyTexture(t);
#endif
}

DrawItem Renderer::handItem(const engine::GuideHand& hand, const engine::ImageInfo& image, const ScreenMapping& map) const {
    // Pressed onto the glass, it is drawn a little smaller about its finger tip.
    engine::Vec2 size = image.size * (1 - 0.12f * std::clamp(hand.pressed, 0.0f, 1.0f));
    engine::Vec2 min = hand.at - engine::Vec2{engine::Guide::kTip.x * size.x, engine::Guide::kTip.y * size.y};
    DrawItem item;
    item.image = engine::Guide::kImage;
    item.corners = {map.toScreen(min), map.toScreen({min.x + size.x, min.y}), map.toScreen(min + size),
                    map.toScreen({min.x, min.y + size.y})};
    item.colour = {1, 1, 1, std::clamp(hand.alpha, 0.0f, 1.0f)};
    return item;
}

void Renderer::prepare(engine::Engine& engine) {
    std::optional<engine::Preparing> now = engine::preparing(engine);
    if (!now || now == preparedFor_) return;
    preparedFor_ = now;
    // A scene that is not listed does not load: what is shown stays, and so does its art.
    std::vector<const engine::SceneListEntry*> scenes =
        engine::scenesToKeep(engine.sceneList(), now->coming, now->shown);
    if (scenes.empty()) return;
    // Before the first frame only the first scene's art is read: the rest would slow the start.
    if (!engine.hasScene()) scenes = {scenes.front()};
    std::vector<std::pair<int, std::filesystem::path>> files;
    for (const engine::SceneListEntry* e : scenes)
        if (!e->file.empty()) files.emplace_back(e->index, engine.config().assetsDir / "scenes" / e->file);
    // The plan may run after this engine is gone: it takes what it needs along.
    std::unordered_set<std::string> images;
    for (const auto& [name, info] : engine.catalogue().images()) images.insert(name);
    // Once the game is up, the cards' and the idle hint's art is kept too:
    // they come over any scene, unannounced.
    std::vector<std::string> always;
    if (engine.hasScene()) {
        always = cardImages();
        always.push_back(engine::Guide::kImage);
        always.insert(always.end(), keptAlways_.begin(), keptAlways_.end());
        std::erase_if(always, [&](const std::string& name) { return !images.contains(name); });
    }
    textures_.plan([files, images = std::move(images), always = std::move(always), art = sceneArt_,
                    strings = engine.sceneStrings()] {
        std::vector<std::string> names;
        std::unordered_set<std::string> wanted;
        auto want = [&](const std::string& name) {
            if (wanted.insert(name).second) names.push_back(name);
        };
        // In order of need: the scene coming, what may come over it, then the next.
        for (const auto& [index, file] : files) {
            std::vector<std::string> named;
            bool known = false;
            {
                std::lock_guard lock(art->mutex);
                if (auto it = art->byScene.find(index); it != art->byScene.end()) named = it->second, known = true;
            }
            if (!known) {
                for (const std::string& s : *strings->of(file))
                    if (images.contains(s)) named.push_back(s);
                std::lock_guard lock(art->mutex);
                art->byScene[index] = named;
            }
            for (const std::string& name : named) want(name);
            if (index == files.front().first)
                for (const std::string& name : always) want(name);
        }
        for (const std::string& name : always) want(name);
        return names;
    });
}

bool Renderer::ready(engine::Engine& engine, int index) {
    const auto& list = engine.sceneList();
    // A scene with no file of its own (or none at all) has no art to wait for.
    if (std::none_of(list.begin(), list.end(), [&](const auto& e) { return e.index == index && !e.file.empty(); }))
        return true;
    const bool decoder = !textures_.worksOffThread();
    if (decoder) prepare(engine);
    std::vector<std::string> named;
    {
        std::lock_guard lock(sceneArt_->mutex);
        auto it = sceneArt_->byScene.find(index);
        if (it == sceneArt_->byScene.end()) return false;
        named = it->second;
    }
    // Asked once its files are all there: what is still missing never comes.
    if (decoder) textures_.require(named);
    return textures_.ready(named);
}

void Renderer::replan() { preparedFor_.reset(); }

void Renderer::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
#ifndef __EMSCRIPTEN__
    if (canvas_) {
        pixman_color_t c = premultiplied(r, g, b, 255);
        pixman_rectangle16_t all{0, 0, std::uint16_t(surface_->w), std::uint16_t(surface_->h)};
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, canvas_, &c, 1, &all);
        return;
    }
#endif
    if (page_) return page_->clear(r, g, b);
    SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
    SDL_RenderClear(renderer_);
}

void Renderer::drawList(const DrawList& list) {
    for (const DrawItem& item : list) drawItem(item);
}

void Renderer::drawnOutsideAFrame() {
    if (canvas_) paintAll_ = true;
}

void Renderer::add(const DrawItem& item) {
    Step step{.kind = Step::Kind::Item, .item = item};
#ifndef __EMSCRIPTEN__
    if (canvas_) step.image = pictureFor(item);
#endif
    steps_.push_back(std::move(step));
}

void Renderer::add(const std::vector<Fill>& fills) {
    // Runs of colour boxes between two images go to the canvas, or to SDL, together.
    for (const Fill& f : fills) {
        if (!f.image.empty()) {
            DrawItem item;
            item.image = f.image;
            item.corners = {engine::Vec2{f.x, f.y + f.h}, engine::Vec2{f.x + f.w, f.y + f.h}, engine::Vec2{f.x + f.w, f.y},
                            engine::Vec2{f.x, f.y}};
            add(item);
            continue;
        }
        if (steps_.empty() || steps_.back().kind != Step::Kind::Colours) steps_.push_back({.kind = Step::Kind::Colours});
        steps_.back().colours.push_back(f);
    }
}

void Renderer::run(const Step& step) {
    switch (step.kind) {
        case Step::Kind::Clear:
            return clear(kInk[0], kInk[1], kInk[2]);
        case Step::Kind::Item:
            return drawOne(step.item, step.image);
        case Step::Kind::Colours:
            return colourBoxes(step.colours);
        case Step::Kind::LastFrame:
            return drawLastFrame(step.alpha);
    }
}

void Renderer::paintSteps(int width, int height) {
#ifndef __EMSCRIPTEN__
    if (canvas_) return paintDamaged(width, height);
#endif
    for (const Step& step : steps_) run(step);
    changed_.assign(1, {0, 0, width, height});
}

#ifndef __EMSCRIPTEN__
namespace {
// A pixel of margin: what rounds to whole pixels may land a pixel past the exact box.
ScreenRect around(double x0, double y0, double x1, double y1) {
    int l = int(std::floor(x0)) - 1, t = int(std::floor(y0)) - 1;
    return ScreenRect{l, t, int(std::ceil(x1)) + 1 - l, int(std::ceil(y1)) + 1 - t};
}
ScreenRect boxOf(const Fill& f) { return around(f.x, f.y, f.x + f.w, f.y + f.h); }
}  // namespace

ScreenRect Renderer::boxOf(const Step& step) const {
    ScreenRect all{0, 0, surface_->w, surface_->h};
    switch (step.kind) {
        case Step::Kind::Clear:
        case Step::Kind::LastFrame:
            return all;
        case Step::Kind::Item: {
            engine::Rect r = screenBox(step.item);
            Placement p = placement(step.item);
            return around(std::min<double>(r.min.x, p.x), std::min<double>(r.min.y, p.y),
                          std::max<double>(r.max.x, p.x + p.w), std::max<double>(r.max.y, p.y + p.h));
        }
        case Step::Kind::Colours: {
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            for (const Fill& f : step.colours)
                x0 = std::min<double>(x0, f.x), y0 = std::min<double>(y0, f.y), x1 = std::max<double>(x1, f.x + f.w),
                y1 = std::max<double>(y1, f.y + f.h);
            return around(x0, y0, x1, y1);  // what it may touch; its boxes are hashed one by one
        }
    }
    return all;
}

std::uint64_t Renderer::hashOf(const Step& step) const {
    switch (step.kind) {
        case Step::Kind::Clear:
            return player::hashOf({1, kInk[0], kInk[1], kInk[2]});
        case Step::Kind::LastFrame:
            return player::hashOf({2, lastFrameKeptCount_, std::uint64_t(std::lround(255 * std::clamp(step.alpha, 0.0, 1.0)))});
        case Step::Kind::Item: {
            const DrawItem& i = step.item;
            const auto& c = i.corners;
            return player::hashOf({3, reinterpret_cast<std::uintptr_t>(step.image), std::hash<std::string>{}(i.image),
                                   bitsOf(c[0].x), bitsOf(c[0].y), bitsOf(c[1].x), bitsOf(c[1].y), bitsOf(c[2].x),
                                   bitsOf(c[2].y), bitsOf(c[3].x), bitsOf(c[3].y), bitsOf(i.colour.r), bitsOf(i.colour.g),
                                   bitsOf(i.colour.b), bitsOf(i.colour.a), i.flipX});
        }
        case Step::Kind::Colours:
            break;  // each box on its own (hashOf(Fill))
    }
    return 0;
}

std::uint64_t Renderer::hashOf(const Fill& f) {
    return player::hashOf({4, bitsOf(f.x), bitsOf(f.y), bitsOf(f.w), bitsOf(f.h),
                           std::uint64_t(f.rgba[0]) << 24 | f.rgba[1] << 16 | f.rgba[2] << 8 | f.rgba[3]});
}

void Renderer::paintDamaged(int width, int height) {
    damage_.begin(width, height);
    for (Step& step : steps_) {
        step.box = boxOf(step);
        if (step.kind != Step::Kind::Colours) damage_.add(step.box, hashOf(step));
        else
            for (const Fill& f : step.colours) damage_.add(player::boxOf(f), hashOf(f));
    }
    // A canvas that did not hold the last frame painted here (a new one, a resized window) is painted whole.
    const bool whole = paintAll_ || paintedInto_ != pixman_image_get_data(canvas_);
    paintAll_ = false;
    changed_ = damage_.finish(whole);
    if (changed_.empty()) return;
    pixman_region32_t clip;
    if (!damage_.whole()) {
        std::vector<pixman_box32_t> boxes;
        for (const ScreenRect& r : changed_) boxes.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
        pixman_region32_init_rects(&clip, boxes.data(), int(boxes.size()));
        pixman_image_set_clip_region32(canvas_, &clip);
    }
    for (const Step& step : steps_)
        if (damage_.whole() || damage_.touches(step.box)) run(step);
    if (!damage_.whole()) {
        pixman_image_set_clip_region32(canvas_, nullptr);
        pixman_region32_fini(&clip);
    }
}
#endif

#ifndef __EMSCRIPTEN__
pixman_image_t* Renderer::pictureFor(const DrawItem& item) {
    // An upright mirrored quad draws a mirrored copy the right way round.
    Placement p = placement(item);
    pixman_image_t* image = axisAligned(item) && (p.flipH || p.flipV) ? textures_.mirrored(item.image, p.flipH, p.flipV) : nullptr;
    return image ? image : textures_.image(item.image);
}

void Renderer::paint(const DrawItem& item, pixman_image_t* image) {
    // Upright quads land on whole pixels (an image at its own size is a plain
    // copy); turned ones keep their exact corners.
    bool upright = axisAligned(item);
    Placement p = placement(item);
    if (image != textures_.image(item.image)) p.flipH = p.flipV = false;  // a mirrored copy
    int tw = pixman_image_get_width(image), th = pixman_image_get_height(image);
    Uint8 alpha = channel(item.colour.a);
    if (alpha == 0 || tw == 0 || th == 0) return;
    if (upright)
        if (std::optional<std::uint32_t> one = textures_.oneColour(item.image))
            return paintOneColour(canvas_, *one, item.colour, alpha, p);
    pixman_image_t* source = image;
    pixman_image_t* tinted = nullptr;  // a copy of its own, for this draw only
    if (item.colour.r < 1 || item.colour.g < 1 || item.colour.b < 1) {
        // A tint multiplies each channel: a tinted copy is drawn.
        Uint8 r = channel(item.colour.r), g = channel(item.colour.g), b = channel(item.colour.b);
        source = tints_.of(item.image, image, r, g, b);
        if (!source) source = tinted = tintedCopy(image, r, g, b);
        if (!source) return;
    }
    pixman_image_t* fade = nullptr;
    if (alpha < 255) {
        pixman_color_t a{0, 0, 0, std::uint16_t(alpha * 257)};
        fade = pixman_image_create_solid_fill(&a);
    }
    std::array<engine::Vec2, 4> c = item.corners;
    if (upright) {
        float x0 = float(p.x), y0 = float(p.y), x1 = float(p.x + p.w), y1 = float(p.y + p.h);
        if (p.flipH) std::swap(x0, x1);
        if (p.flipV) std::swap(y0, y1);
        c = {engine::Vec2{x0, y1}, engine::Vec2{x1, y1}, engine::Vec2{x1, y0}, engine::Vec2{x0, y0}};
    } else if (item.flipX) {
        c = {c[1], c[0], c[3], c[2]};
    }
    if (upright && p.w == tw && p.h == th && !p.flipH && !p.flipV) {
        pixman_image_set_transform(source, nullptr);
        pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_OVER, source, fade, canvas_, 0, 0, 0, 0, p.x, p.y, p.w, p.h);
    } else {
        // Screen to image: the image's top-left lands on c[3], its top edge
        // runs to c[2] and its left edge down to c[0].
        double ux = c[2].x - c[3].x, uy = c[2].y - c[3].y, vx = c[0].x - c[3].x, vy = c[0].y - c[3].y;
        double det = ux * vy - vx * uy;
        if (std::abs(det) > 1e-6) {
            double a = vy / det * tw, b = -vx / det * tw, d = -uy / det * th, e = ux / det * th;
            pixman_transform_t t{{{fixed(a), fixed(b), fixed(-(a * c[3].x + b * c[3].y))},
                                  {fixed(d), fixed(e), fixed(-(d * c[3].x + e * c[3].y))},
                                  {0, 0, pixman_fixed_1}}};
            pixman_image_set_transform(source, &t);
            bool sharp = textures_.isPlaceholder(item.image);
            pixman_image_set_filter(source, sharp ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
            // An upright image keeps its edge pixels to the edge of its box; a
            // turned one fades out over its last half pixel, a smooth edge.
            pixman_image_set_repeat(source, upright ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
            engine::Rect box{c[0], c[0]};
            for (engine::Vec2 q : c) box = {{std::min(box.min.x, q.x), std::min(box.min.y, q.y)},
                                            {std::max(box.max.x, q.x), std::max(box.max.y, q.y)}};
            int x0 = std::max(0, int(std::floor(box.min.x))), y0 = std::max(0, int(std::floor(box.min.y)));
            int x1 = std::min(surface_->w, int(std::ceil(box.max.x))), y1 = std::min(surface_->h, int(std::ceil(box.max.y)));
            if (upright) {
                if (x1 > x0 && y1 > y0)
                    pixman_image_composite32(PIXMAN_OP_OVER, source, fade, canvas_, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
            } else {
                // The filter reaches half a picture pixel past the quad's edges.
                float reach = 1 + 0.5f * float(std::max(std::hypot(ux, uy) / tw, std::hypot(vx, vy) / th));
                for (int by = y0; by < y1; by += kTurnedBand) {
                    int bh = std::min(kTurnedBand, y1 - by);
                    auto [lo, hi] = quadColumns(c, float(by) - reach, float(by + bh) + reach);
                    int bx0 = std::max(x0, int(std::floor(lo - reach))), bx1 = std::min(x1, int(std::ceil(hi + reach)));
                    if (bx1 > bx0)
                        pixman_image_composite32(PIXMAN_OP_OVER, source, fade, canvas_, bx0, by, 0, 0, bx0, by, bx1 - bx0, bh);
                }
            }
        }
    }
    if (fade) pixman_image_unref(fade);
    if (tinted) pixman_image_unref(tinted);
}

void Renderer::paint(const std::vector<Fill>& fills) {
    std::vector<pixman_rectangle16_t> run;
    for (std::size_t i = 0; i < fills.size(); ++i) {
        const Fill& f = fills[i];
        auto x0 = std::lround(f.x), y0 = std::lround(f.y), x1 = std::lround(f.x + f.w), y1 = std::lround(f.y + f.h);
        if (x1 > x0 && y1 > y0)
            run.push_back({std::int16_t(x0), std::int16_t(y0), std::uint16_t(x1 - x0), std::uint16_t(y1 - y0)});
        if (i + 1 < fills.size() && fills[i + 1].rgba == f.rgba) continue;
        pixman_color_t c = premultiplied(f.rgba[0], f.rgba[1], f.rgba[2], f.rgba[3]);
        pixman_op_t op = f.rgba[3] == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
        if (!run.empty()) pixman_image_fill_rectangles(op, canvas_, &c, int(run.size()), run.data());
        run.clear();
    }
}
#endif

void Renderer::drawOnPage(const DrawItem& item) {
    Textures::Picture picture = textures_.picture(item.image);
    if (picture.width == 0 || picture.height == 0 || item.colour.a <= 0) return;
    float w = float(picture.width), h = float(picture.height);
    Canvas2D::Transform to;
    if (axisAligned(item)) {
        // On whole pixels, as the other ways draw upright quads.
        Placement p = placement(item);
        float sx = float(p.w) / w, sy = float(p.h) / h;
        to = {p.flipH ? -sx : sx, 0, 0, p.flipV ? -sy : sy, float(p.x + (p.flipH ? p.w : 0)),
              float(p.y + (p.flipV ? p.h : 0))};
    } else {
        // The picture's top-left lands on c[3], its top edge runs to c[2] and its left edge down to c[0].
        std::array<engine::Vec2, 4> c = item.corners;
        if (item.flipX) c = {c[1], c[0], c[3], c[2]};
        to = {(c[2].x - c[3].x) / w, (c[2].y - c[3].y) / w, (c[0].x - c[3].x) / h, (c[0].y - c[3].y) / h, c[3].x, c[3].y};
    }
    page_->draw(picture.id, to, item.colour, !textures_.isPlaceholder(item.image));
}

void Renderer::drawItem(const DrawItem& item) {
    drawnOutsideAFrame();
#ifndef __EMSCRIPTEN__
    if (canvas_) return drawOne(item, pictureFor(item));
#endif
    drawOne(item, nullptr);
}

void Renderer::drawOne(const DrawItem& item, [[maybe_unused]] pixman_image_t* image) {
#ifndef __EMSCRIPTEN__
    if (canvas_) return paint(item, image);
#endif
    if (page_) return drawOnPage(item);
    SDL_Texture* t = textures_.get(item.image);
    SDL_BlendMode native = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &native);
    bool translucent = item.colour.a < 1 && native == SDL_BLENDMODE_NONE;
    if (translucent) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const auto& c = item.corners;
    if (axisAligned(item)) {
        Uint8 r = channel(item.colour.r), g = channel(item.colour.g), b = channel(item.colour.b);
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, channel(item.colour.a));
        Placement p = placement(item);
        SDL_Rect dst{p.x, p.y, p.w, p.h};
        int flip = (p.flipH ? SDL_FLIP_HORIZONTAL : 0) | (p.flipV ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(renderer_, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
    } else {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_Color col{channel(item.colour.r), channel(item.colour.g), channel(item.colour.b), channel(item.colour.a)};
        float u0 = item.flipX ? 1.0f : 0.0f, u1 = 1 - u0;
        SDL_Vertex v[4] = {{{c[0].x, c[0].y}, col, {u0, 1}},
                           {{c[1].x, c[1].y}, col, {u1, 1}},
                           {{c[2].x, c[2].y}, col, {u1, 0}},
                           {{c[3].x, c[3].y}, col, {u0, 0}}};
        static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, t, v, 4, kQuad, 6);
    }
    if (translucent) SDL_SetTextureBlendMode(t, native);
}

void Renderer::drawOverlays(const engine::Overlays& overlays, double now, int width, int height) {
    drawFills(cardFills(overlays, now, width, height));
}

void Renderer::drawFills(const std::vector<Fill>& fills) {
    drawnOutsideAFrame();
    std::vector<Step> frame = std::move(steps_);
    steps_.clear();
    add(fills);
    for (const Step& step : steps_) run(step);
    steps_ = std::move(frame);
}

void Renderer::colourBoxes(const std::vector<Fill>& colours) {
#ifndef __EMSCRIPTEN__
    if (canvas_) return paint(colours);
#endif
    if (page_) {
        for (const Fill& c : colours) page_->fill(c.x, c.y, c.w, c.h, c.rgba);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    std::vector<SDL_FRect> run;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Fill& f = colours[i];
        run.push_back({f.x, f.y, f.w, f.h});
        if (i + 1 < colours.size() && colours[i + 1].rgba == f.rgba) continue;
        SDL_SetRenderDrawColor(renderer_, f.rgba[0], f.rgba[1], f.rgba[2], f.rgba[3]);
        SDL_RenderFillRectsF(renderer_, run.data(), int(run.size()));
        run.clear();
    }
}

}  // namespace player
