// The game in a browser page. The browser owns the loop: each animation
// frame runs one pass (events, fixed 1/60 s steps, drawing) and returns.
// The same session, renderer, mixer and input bridge as on the desktop; what
// differs is here and in browser.cpp: the store folder lives in IndexedDB and
// is written back after every store write, the game waits for that folder to
// be read before it starts, a hidden tab pauses the clock and the sound at
// once (a hidden tab gets no frames to notice it in), and nothing quits.
#include <emscripten.h>

#include <SDL.h>

#include <iostream>
#include <memory>

#include "backends/sdl/audio.h"
#include "backends/sdl/frame_clock.h"
#include "backends/sdl/input_bridge.h"
#include "backends/sdl/platform.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/session.h"
#include "backends/web/browser.h"
#include "engine/core/object.h"
#include "tools/qa/options.h"

namespace {

struct Game {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    player::SdlPlatform platform;
    std::unique_ptr<player::Session> session;
    std::unique_ptr<player::Renderer> renderer;
    std::unique_ptr<player::SdlMixer> mixer;
    std::unique_ptr<player::Audio> audio;
    std::unique_ptr<player::InputBridge> input;
    player::FrameClock clock;
    Uint64 last = 0;
    bool storeRead = false;
    bool started = false;
    bool hidden = false;
    bool firstFrame = true;

    engine::Engine& engine() { return session->engine(); }

    void setHidden(bool on) {
        if (on == hidden || !started) return;
        hidden = on;
        engine().setPaused(on);
        audio->setPaused(on);
        clock.reset();
        last = SDL_GetPerformanceCounter();
    }

    bool start();
    void frame();
};

Game* current = nullptr;

// Runs inside SDL's visibilitychange handler, not from the event queue.
int watchVisibility(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_HIDDEN || e->window.event == SDL_WINDOWEVENT_SHOWN))
        current->setHidden(e->window.event == SDL_WINDOWEVENT_HIDDEN);
    return 1;
}

bool Game::start() {
    window = SDL_CreateWindow("Jam Factory", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, engine::kNativeWidth,
                              engine::kNativeHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window) sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!window || !sdlRenderer) {
        std::cerr << "jamfactory: cannot draw on the page (" << SDL_GetError() << ")\n";
        return false;
    }
    tools::Options options;
    options.assetsDir = "/assets";
    session = std::make_unique<player::Session>(options, platform, player::defaultStoreFile(platform));
    engine::Engine& e = engine();
    platform.setApplicationId(e.settings().applicationId);
    e.store().onWritten(web::syncStore);
    e.events().setRecording(false);
    if (web::testMode()) e.events().listen([](const engine::Event& ev) { web::publishEvent(ev.toJsonLine()); });

    auto warn = [&e](const std::string& message) { e.log(engine::LogLevel::Warning, message); };
    renderer = std::make_unique<player::Renderer>(sdlRenderer, e.config().assetsDir / "art", warn);
    mixer = std::make_unique<player::SdlMixer>(e.config().assetsDir / "audio", e.catalogue(), warn);
    audio = std::make_unique<player::Audio>(e, *mixer);
    input = std::make_unique<player::InputBridge>(e);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    input->setWindowSize(w, h);
    SDL_AddEventWatch(watchVisibility, nullptr);
    last = SDL_GetPerformanceCounter();
    return true;
}

void Game::frame() {
    if (!storeRead) return;
    if (!started) {
        if (!start()) {
            emscripten_cancel_main_loop();
            return;
        }
        started = true;
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            input->setWindowSize(ev.window.data1, ev.window.data2);
        if (!hidden) input->handle(ev);
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double elapsed = double(now - last) / double(SDL_GetPerformanceFrequency());
    last = now;
    if (!hidden) {
        for (int steps = clock.advance(elapsed); steps > 0; --steps) {
            engine().step(player::FrameClock::kStep);
            audio->update();
        }
    }
    renderer->drawFrame(engine());
    SDL_RenderPresent(sdlRenderer);
    if (firstFrame) {
        firstFrame = false;
        web::firstFrameShown();
    }
}

}  // namespace

// Test mode: where the named object is drawn, in canvas pixels ({"x":..,"y":..}),
// or "null" when the scene has no such sprite. The end-to-end test aims its pointer with it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* jf_test_locate(const char* name) {
    static std::string answer;
    answer = "null";
    if (!current || !current->started || !web::testMode() || !current->engine().hasScene()) return answer.c_str();
    engine::Engine& e = current->engine();
    engine::Object* object = e.scene().tryFind(name);
    if (object && object->sprite()) {
        engine::Vec2 at = e.camera().worldToScreen(object->sprite()->bounds().centre());
        answer = "{\"x\":" + std::to_string(at.x) + ",\"y\":" + std::to_string(at.y) + "}";
    }
    return answer.c_str();
}

// Test mode: whether an advert's full-screen card is up (it takes every press until closed).
extern "C" EMSCRIPTEN_KEEPALIVE int jf_test_blocking() {
    return current && current->started && web::testMode() && current->engine().overlays().blocking() ? 1 : 0;
}

// Test mode: writes `value` under `key` in the persistent store when it is not negative, and
// returns what the store holds (-1 when nothing). The test checks that a write survives a reload.
extern "C" EMSCRIPTEN_KEEPALIVE int jf_test_store(const char* key, int value) {
    if (!current || !current->started || !web::testMode()) return -1;
    engine::Store& store = current->engine().store();
    if (value >= 0) store.set(key, value);
    return store.has(key) ? store.get(key) : -1;
}

int main() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "jamfactory: " << SDL_GetError() << '\n';
        return 1;
    }
    current = new Game;
    std::filesystem::path folder = current->platform.preferencesDir();
    if (folder.empty()) {
        std::cerr << "jamfactory: no preferences folder; the store is kept for this visit only\n";
        current->storeRead = true;
    } else {
        web::mountStore(folder, [] { current->storeRead = true; });
    }
    // The loop outlives main(): the game lives on the heap, for the whole visit.
    emscripten_set_main_loop([] { current->frame(); }, 0, false);
    return 0;
}
