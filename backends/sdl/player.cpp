#include "backends/sdl/player.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <SDL.h>

#include "backends/sdl/audio.h"
#include "backends/sdl/frame_clock.h"
#include "backends/sdl/input_bridge.h"
#include "backends/sdl/lifecycle.h"
#include "backends/sdl/platform.h"
#include "backends/sdl/renderer.h"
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
}  // namespace

struct Player::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    SdlPlatform platform;
    std::unique_ptr<Game> session;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<SdlMixer> mixer;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<InputBridge> input;
    FrameClock clock;
    std::unique_ptr<Lifecycle> life;
    Uint64 last = 0;
    bool videoUp = false;
    bool vsync = false;

    ~Impl() {
        life.reset();
        audio.reset();
        mixer.reset();
        renderer.reset();
        session.reset();  // the store is written on every change; nothing is left to save
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (window) SDL_DestroyWindow(window);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
    }
};

Player::Player(const StartGame& start) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    // Mouse and touch each count once: neither is turned into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Turned and scaled pictures are filtered, so their edges stay smooth; our
    // own textures ask for it too (Textures), this covers any SDL makes.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
#if !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
    // On the desktop the software renderer draws every scene well inside a
    // frame (docs/benchmarks.md); asking for it, and for the window's own
    // framebuffer, keeps SDL from loading a GL driver stack that costs about
    // 100 MB and a good part of the start-up. SDL_RENDER_DRIVER still wins.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "jamfactory: no display to open a window on (" << SDL_GetError()
                  << "); run with --headless to play without one\n";
        return;
    }
    m.videoUp = true;
    if (!driverShowsWindows(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
        std::cerr << "jamfactory: no display to open a window on; run with --headless to play without one\n";
        return;
    }
    m.window = SDL_CreateWindow("Jam Factory", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, engine::kNativeWidth,
                                engine::kNativeHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m.window) m.sdlRenderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!m.window || !m.sdlRenderer) {
        std::cerr << "jamfactory: cannot open a window (" << SDL_GetError()
                  << "); run with --headless to play without one\n";
        return;
    }
    SDL_SetWindowMinimumSize(m.window, 320, 180);
    SDL_RendererInfo info{};
    m.vsync = SDL_GetRendererInfo(m.sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);

    m.session = start(m.platform);
    engine::Engine& engine = m.session->engine();
    m.platform.setApplicationId(engine.settings().applicationId());
    // A long session would otherwise keep every event it ever saw.
    engine.events().setRecording(false);

    auto warn = [&engine](const std::string& message) { engine.log(engine::LogLevel::Warning, message); };
    std::filesystem::path assets = engine.config().assetsDir;
    // The software renderer draws into the window's own pixels: opaque art is kept in their format.
    Uint32 format = (info.flags & SDL_RENDERER_SOFTWARE) ? SDL_GetWindowPixelFormat(m.window) : Uint32(SDL_PIXELFORMAT_UNKNOWN);
    m.renderer = std::make_unique<Renderer>(m.sdlRenderer, assets / "art", warn, format);
    m.mixer = std::make_unique<SdlMixer>(assets / "audio", engine.catalogue(), warn);
    m.audio = std::make_unique<Audio>(engine, *m.mixer);
    m.input = std::make_unique<InputBridge>(engine);
    m.life = std::make_unique<Lifecycle>(engine, *m.audio, m.clock);
    int w = 0, h = 0;
    SDL_GetWindowSize(m.window, &w, &h);
    m.input->setWindowSize(w, h);
    m.last = SDL_GetPerformanceCounter();
}

Player::~Player() = default;

bool Player::ready() const { return impl_->session != nullptr; }

engine::Engine& Player::engine() { return impl_->session->engine(); }

bool Player::frame() {
    Impl& m = *impl_;
    engine::Engine& engine = m.session->engine();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (classify(e)) {
            case WindowAction::Quit:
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
    Uint64 now = SDL_GetPerformanceCounter();
    double elapsed = double(now - m.last) / double(SDL_GetPerformanceFrequency());
    m.last = now;
    if (!m.life->away()) {
        int steps = m.clock.advance(elapsed);
        // The very first pass loads the first scene, so the first frame shown is of it.
        if (!engine.hasScene()) steps = std::max(steps, 1);
        for (; steps > 0; --steps) {
            m.session->step();
            m.audio->update();
        }
    }
    m.renderer->drawFrame(engine);
    SDL_RenderPresent(m.sdlRenderer);
    // Without vsync (a software renderer, a virtual display) the loop would
    // spin; it waits out the rest of the frame instead, longer while away.
    if (kPacesItself && (!m.vsync || m.life->away())) {
        double spent = double(SDL_GetPerformanceCounter() - now) / double(SDL_GetPerformanceFrequency());
        double budget = m.life->away() ? 0.1 : FrameClock::kStepSeconds;
        if (spent < budget) SDL_Delay(Uint32((budget - spent) * 1000));
    }
    return true;
}

void Player::setAway(bool on) {
    impl_->life->setAway(on);
    // The time spent away is not played.
    impl_->last = SDL_GetPerformanceCounter();
}

}  // namespace player
