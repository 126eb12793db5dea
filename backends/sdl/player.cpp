#include "backends/sdl/player.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iostream>
#include <thread>
#include <unordered_set>

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "backends/sdl/audio.h"
#include "backends/sdl/clip_shelf.h"
#include "backends/sdl/frame_clock.h"
#include "backends/sdl/frame_pacer.h"
#include "backends/sdl/input_bridge.h"
#include "backends/sdl/lifecycle.h"
#include "backends/sdl/platform.h"
#include "backends/sdl/renderer.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"

namespace player {

namespace {
#ifdef __EMSCRIPTEN__
// Closing the tab ends a page; Escape there is only a key.
constexpr bool kCanQuit = false;
// The browser calls each pass on its own animation frame.
constexpr bool kPacesItself = false;
#else
constexpr bool kCanQuit = true;
constexpr bool kPacesItself = true;
#endif

// A desktop with a graphics card draws through it; elsewhere the frame is
// painted straight into the window's own pixels. SDL_RENDER_DRIVER in the
// environment asks for an SDL renderer by name.
bool wantsSdlRenderer() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    if (const char* driver = SDL_getenv("SDL_RENDER_DRIVER"); driver && *driver) return true;
#ifdef __linux__
    // A render node is what a GPU driver gives; without one SDL's GL would run on the CPU.
    std::error_code ec;
    for (const auto& node : std::filesystem::directory_iterator("/dev/dri", ec))
        if (node.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
#else
    return true;
#endif
#endif
}

Textures::Reporter warningsOf(engine::Engine& engine) {
    return [&engine](const std::string& message) { engine.log(engine::LogLevel::Warning, message); };
}

double seconds(Uint64 ticks) { return double(ticks) / double(SDL_GetPerformanceFrequency()); }

// Every sound file of the catalogue decoded ahead, once, those the scene shown names first.
void decodeSoundsAhead(engine::Engine& engine, Textures& worker, const std::shared_ptr<ClipShelf>& clips) {
    std::filesystem::path audio = engine.config().assetsDir / "audio";
    std::vector<std::string> order;
    // The scene file as the art's read-ahead scanned it: not parsed again.
    for (const engine::SceneListEntry& e : engine.sceneList())
        if (e.index == engine.scene().index() && !e.file.empty())
            for (const std::string& s : *engine.sceneStrings()->of(engine.config().assetsDir / "scenes" / e.file))
                if (engine.catalogue().hasSound(s)) order.push_back(s);
    for (const auto& [name, info] : engine.catalogue().sounds()) order.push_back(name);
    std::unordered_set<std::string> queued;
    for (const std::string& name : order) {
        const engine::SoundInfo* info = engine.catalogue().sound(name);
        if (info && queued.insert(info->file).second)
            worker.later([clips, file = audio / info->file] { clips->decodeAhead(file); });
    }
}

}  // namespace

struct Player::Impl {
    explicit Impl(const Identity& who) : identity(who), platform(who) {}

    Identity identity;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    SDL_Surface* staging = nullptr;  // painted, then converted into a window of another pixel format
    SdlPlatform platform;
    std::unique_ptr<Game> session;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<engine::Mixer> mixer;
    std::unique_ptr<SoundDevice> device;
    std::unique_ptr<engine::SoundPlayer> sound;
    std::unique_ptr<InputBridge> input;
    FrameClock clock;
    std::unique_ptr<Lifecycle> life;
    Uint64 last = 0;
    FramePacer pacer;
    bool videoUp = false;
    bool onCanvas = false;  // drawn on the platform's own canvas, which shows itself
    bool fastForward = false;
    // The sound clips, decoded on the art's worker once the first frame is up (the
    // first scene's first): nothing plays before it, the device opens after it, and
    // on a small machine their decoding would take a core from the start.
    std::shared_ptr<ClipShelf> clips = std::make_shared<ClipShelf>();
    bool clipsQueued = false;
    bool windowDone = false;  // finishWindow() has run

    ~Impl() {
        renderer.reset();  // its worker first: it may be decoding a clip
        life.reset();
        sound.reset();
        device.reset();  // closed before the mix it pulls goes
        mixer.reset();
        session.reset();  // the store is written on every change; nothing is left to save
        if (staging) SDL_FreeSurface(staging);
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (window) SDL_DestroyWindow(window);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
    }

    // What the first frame does not need waits until it is shown: each is a
    // round trip to the display (together most of a millisecond).
    void finishWindow() {
        SDL_SetWindowMinimumSize(window, 320, 180);
        SDL_DisplayMode mode{};
        if (SDL_GetWindowDisplayMode(window, &mode) == 0) pacer.setRefreshRate(mode.refresh_rate);
    }

    // The surface to paint this frame into (the window's own when it can be).
    SDL_Surface* paintTarget() {
        SDL_Surface* own = SDL_GetWindowSurface(window);
        if (!own || Renderer::canPaint(own->format->format)) return own;
        if (!staging || staging->w != own->w || staging->h != own->h) {
            if (staging) SDL_FreeSurface(staging);
            staging = SDL_CreateRGBSurfaceWithFormat(0, own->w, own->h, 32, SDL_PIXELFORMAT_XRGB8888);
        }
        return staging;
    }

    // A painted frame shows only what it changed: the X server (or the
    // compositor) copies those rectangles and no more.
    void present() {
        if (sdlRenderer) return SDL_RenderPresent(sdlRenderer);
        const std::vector<ScreenRect>& changed = renderer->changed();
        if (changed.empty()) return;
        std::vector<SDL_Rect> rects;
        for (const ScreenRect& r : changed) rects.push_back({r.x, r.y, r.w, r.h});
        if (staging)
            for (SDL_Rect& r : rects) {
                SDL_Rect to = r;
                SDL_BlitSurface(staging, &r, SDL_GetWindowSurface(window), &to);
            }
        SDL_UpdateWindowSurfaceRects(window, rects.data(), int(rects.size()));
    }
};

Player::Player(const Identity& identity, const StartGame& start, Decoders decoders)
    : impl_(std::make_unique<Impl>(identity)) {
    Impl& m = *impl_;
#ifdef __GLIBC__
    // Pictures come and go with their scenes. Left to itself glibc serves big
    // blocks from the heap once one has been freed, and the holes freed
    // pictures leave there grew the window's memory scene after scene: big
    // blocks get pages of their own, handed back whole when freed. From 16 kB
    // up, not 256: the blocks between (small pictures, a scene's object lists
    // as it is built, the frame's draw list as it grows) that found no hole
    // grew the heaps instead, and what stayed resident of them depended on
    // the scenes played before, so the peak at the same place differed from
    // game to game.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024);
#endif
    // Mouse and touch each count once: neither is turned into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Turned and scaled pictures are filtered, so their edges stay smooth; our
    // own textures ask for it too (Textures), this covers any SDL makes.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    bool sdlRenderer = wantsSdlRenderer();
    // Painting needs only the window's own framebuffer: SDL would otherwise
    // load a GL driver stack for it, about 100 MB and a good part of the start-up.
    if (!sdlRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Most of SDL's start is waiting on the display's answers: meanwhile the game is made on a
    // thread of its own and, when it paints, its first scene's art is asked for and the scene
    // built. Nothing here touches the game until that thread is joined.
    std::exception_ptr notMade;
    auto makeGame = [&m, &start, &notMade, &decoders, sdlRenderer] {
        try {
            m.session = start(m.platform);
            engine::Engine& engine = m.session->engine();
            m.platform.setApplicationId(engine.settings().applicationId());
            // Heard from the first step on: the first scene starts its music as it is built.
            m.mixer = std::make_unique<engine::Mixer>();
            m.sound = std::make_unique<engine::SoundPlayer>(engine, *m.mixer, warningsOf(engine), decoders.sounds);
            if (Textures::kHasWorker)
                m.sound->setClipSource([clips = m.clips](const std::filesystem::path& file) { return clips->take(file); });
            if (sdlRenderer) return;
            m.renderer = std::make_unique<Renderer>(static_cast<SDL_Surface*>(nullptr), engine.config().assetsDir / "art",
                                                    warningsOf(engine));
            m.renderer->prepare(engine);
            m.session->step();  // the first step loads the first scene
        } catch (...) {
            notMade = std::current_exception();
        }
    };
    std::thread maker;
    if (Textures::kHasWorker) maker = std::thread(makeGame);
    else makeGame();
    // Joined on every way out of here, an early return included.
    struct JoinedOnExit {
        std::thread& thread;
        ~JoinedOnExit() {
            if (thread.joinable()) thread.join();
        }
    } joinedOnExit{maker};
    // The game's own errors come first, as they would without the thread.
    auto gameMade = [&maker, &notMade] {
        if (maker.joinable()) maker.join();
        if (notMade) std::rethrow_exception(notMade);
    };
    auto noDisplay = [&m, &gameMade](const std::string& why) {
        gameMade();
        std::cerr << m.identity.application << ": " << why << "; run with --headless to play without one\n";
        m.renderer.reset();
        m.session.reset();
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        noDisplay(std::string("no display to open a window on (") + SDL_GetError() + ")");
        return;
    }
    m.videoUp = true;
    if (!driverShowsWindows(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
        noDisplay("no display to open a window on");
        return;
    }

    m.window = SDL_CreateWindow(m.identity.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, engine::kNativeWidth,
                                engine::kNativeHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    gameMade();
    engine::Engine& engine = m.session->engine();
    auto warn = warningsOf(engine);
    std::filesystem::path assets = engine.config().assetsDir;
    // With a canvas of its own to fall back on, the platform takes no software renderer from SDL.
    Uint32 flags = SDL_RENDERER_PRESENTVSYNC | (decoders.canvas ? SDL_RENDERER_ACCELERATED : 0);
    if (m.window && sdlRenderer && !(decoders.canvas && decoders.canvasOnly))
        m.sdlRenderer = SDL_CreateRenderer(m.window, -1, flags);
    if (m.window && !m.sdlRenderer && decoders.canvas) {
        m.renderer = std::make_unique<Renderer>(*decoders.canvas, assets / "art", warn, decoders.images);
        m.renderer->prepare(engine);
        m.onCanvas = true;
    } else if (m.window && sdlRenderer && !m.sdlRenderer) {
        // A GPU renderer that cannot start falls back to painting.
        m.renderer = std::make_unique<Renderer>(static_cast<SDL_Surface*>(nullptr), assets / "art", warn);
        m.renderer->prepare(engine);
    }
    if (!m.window || (!m.sdlRenderer && !m.onCanvas && !m.paintTarget())) {
        noDisplay(std::string("cannot open a window (") + SDL_GetError() + ")");
        return;
    }
    if (m.sdlRenderer) {
        m.renderer = std::make_unique<Renderer>(m.sdlRenderer, assets / "art", warn, 0, decoders.images);
        m.renderer->prepare(engine);
    }
    // Where there is a worker, a scene comes once its art is read: no frame waits for a picture.
    // The first scene is drawn as soon as it can be, there is nothing to show before it.
    if (Textures::kHasWorker)
        engine.setLoadGate([&engine, renderer = m.renderer.get()](int index) {
            return !engine.hasScene() || renderer->ready(engine, index);
        });
    // The device opens after the first frame is shown; sounds asked for until then wait for it.
    m.device = std::make_unique<SoundDevice>(*m.mixer, warn);
    m.input = std::make_unique<InputBridge>(engine);
    m.life = std::make_unique<Lifecycle>(engine, *m.sound, m.clock);
    int w = 0, h = 0;
    SDL_GetWindowSize(m.window, &w, &h);
    m.input->setWindowSize(w, h);
    m.last = SDL_GetPerformanceCounter();
    m.pacer.start(seconds(m.last));
}

Player::~Player() = default;

bool Player::ready() const { return impl_->session != nullptr; }

engine::Engine& Player::engine() { return impl_->session->engine(); }

Renderer& Player::renderer() { return *impl_->renderer; }

engine::SoundPlayer& Player::sound() { return *impl_->sound; }

bool Player::frame() {
    Impl& m = *impl_;
    engine::Engine& engine = m.session->engine();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The window's pixels shown anew (uncovered, restored, resized) are painted and presented whole.
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                                          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            m.renderer->repaintAll();
        switch (classify(e)) {
            case WindowAction::Quit:
                // Escape closes what is open before it closes the game.
                if (backKey(e) && !m.life->away() && engine.input().takesEscape(engine)) {
                    m.input->handle(e);
                    break;
                }
                if (kCanQuit) return false;
                break;
            case WindowAction::Away:
                m.life->setAway(true);
                break;
            case WindowAction::Back:
                m.life->setAway(false);
                break;
            case WindowAction::Resized:
                m.input->setWindowSize(e.window.data1, e.window.data2);
                break;
            case WindowAction::None:
                if (!m.life->away()) m.input->handle(e);
                break;
        }
    }
    // The work ahead waits while a scene's frame is made; the very first frame waits for its art anyway.
    bool holding = !m.fastForward && m.windowDone;
    if (holding) m.renderer->textures().hold();
    Uint64 now = SDL_GetPerformanceCounter();
    double elapsed = seconds(now - m.last);
    m.last = now;
    // The sound device starts opening once the first frame is up (opening it
    // takes a good part of the start-up, longer than a frame) and opens on a
    // thread of its own; what was asked for until it is open plays then.
    if (m.windowDone) m.device->startOpening();
    bool sounding = m.device->tried();
    // Where a decoder is lent, clips are decoded ahead, sound device or not.
    m.sound->readAhead();
    if (!m.life->away()) {
        int steps = m.fastForward ? 1 : m.clock.advance(elapsed);
        // The very first pass loads the first scene, so the first frame shown is of it.
        if (!engine.hasScene()) steps = std::max(steps, 1);
        for (; steps > 0; --steps) {
            m.session->step();
            if (sounding) {
                m.sound->update();
                m.device->stepSilently();
            }
        }
        m.life->setCovered(engine.overlays().blocking());
    }
    if (!m.sdlRenderer && !m.onCanvas) m.renderer->setTarget(m.paintTarget());
    m.renderer->drawFrame(engine);
    if (!m.onCanvas) m.present();
    if (!m.windowDone) {
        m.finishWindow();
        m.windowDone = true;
    }
    if (!m.clipsQueued && engine.hasScene() && Textures::kHasWorker) {
        decodeSoundsAhead(engine, m.renderer->textures(), m.clips);
        m.clipsQueued = true;
    }
    if (holding) m.renderer->textures().resume();
    if (kPacesItself && !m.fastForward) {
        double sleep = m.pacer.sleepAfterFrame(seconds(SDL_GetPerformanceCounter()), m.life->away());
        if (sleep > 0) SDL_Delay(Uint32(sleep * 1000));
    }
    return true;
}

void Player::setFastForward(bool on) { impl_->fastForward = on; }

void Player::setAway(bool on) {
    impl_->life->setAway(on);
    // The time spent away is not played.
    impl_->last = SDL_GetPerformanceCounter();
}

}  // namespace player
