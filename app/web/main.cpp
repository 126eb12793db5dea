// The game in a browser page. The browser owns the loop: each animation
// frame runs one pass of the desktop's own player (events, fixed 1/60 s
// steps, drawing) and returns. What differs is here and in browser.cpp: the
// store folder lives in IndexedDB, and every store write merges by key with
// what other tabs wrote there before it is written back; the game waits for
// that folder to be read before it starts; a hidden tab pauses the clock and
// the sound at once (a hidden tab gets no frames to notice it in). Focus lost
// to another window pauses as on the desktop: SDL reports the page's blur and
// focus as the window's focus. Pictures are decoded by the browser, away from
// the frame, and a scene loads once its art is in.
#include <emscripten.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/scene_packs.h"
#include "app/session.h"
#include "app/window.h"
#include "backends/sdl/platform.h"
#include "backends/sdl/player.h"
#include "backends/sdl/renderer.h"
#include "backends/web/browser.h"
#include "backends/web/canvas.h"
#include "backends/web/images.h"
#include "backends/web/sounds.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/read_ahead.h"
#include "game/shell/grown_up_check.h"

namespace {

web::BrowserImages browserImages;
web::BrowserSounds browserSounds;
web::BrowserCanvas browserCanvas;
std::unique_ptr<player::Player> gamePlayer;
app::Session* session = nullptr;  // the game the player plays
std::unique_ptr<app::ScenePacks> scenePacks;
bool storeRead = false;
bool firstFrame = true;
int shownScene = -1;    // the scene the page has been told is shown
int awaitedScene = -1;  // the scene whose load waits for packs
bool packWritten = false;  // since the last frame: what to read ahead may be there now
bool audioPrepared = false;
const engine::Scene* lastScene = nullptr;  // the scene the last frame showed
int framesShown = 0;                       // the frames since it came up

// Once a scene is well under way, two of its frames do work the changes ahead would do
// otherwise: one scans the file of the scene after the next, which the frame after the next
// change plans the art of, and a later one parses the next scene's file for its load.
void aheadOfChanges(engine::Engine& e) {
    constexpr int kScanAt = 20, kParseAt = 40;
    if (framesShown != kScanAt && framesShown != kParseAt) return;
    std::vector<const engine::SceneListEntry*> next = engine::scenesToKeep(e.sceneList(), e.scene().index(), std::nullopt);
    if (next.size() < 2) return;
    if (framesShown == kParseAt) return e.parseAhead(next[1]->index);
    std::vector<const engine::SceneListEntry*> after = engine::scenesToKeep(e.sceneList(), next[1]->index, std::nullopt);
    if (after.size() < 2 || after[1]->file.empty()) return;
    e.sceneStrings()->of(e.config().assetsDir / "scenes" / after[1]->file);
}

bool running() { return gamePlayer && gamePlayer->ready(); }

bool start() {
    app::Options options;
    options.assetsDir = "/assets";
    // In test mode the game is recorded, so that a tester can hand it over as a QA script.
    if (web::testMode()) options.record = "/tmp/jamfactory-game.qa";
    // A visit draws afresh, as a window's launch does; a test keeps the default seed, to compare runs.
    if (!web::testMode()) options.seed = std::random_device{}();
    // A test may let the autoplay player play, from a scene of its choosing.
    if (web::testMode()) {
        options.autoplay = web::queryNumber("autoplay", 0) == 1;
        options.scene = web::queryNumber("scene", 0);
        // As --set grownUpCheck=false: the autoplay player can rate, a test can open the parents' corner.
        if (web::queryNumber("grownUpCheck", 1) == 0) options.settings["grownUpCheck"] = "false";
    }
    gamePlayer = std::make_unique<player::Player>(
        app::identity(),
        [options](player::SdlPlatform& platform) {
            std::unique_ptr<player::Game> made = app::windowGame(options)(platform);
            session = static_cast<app::Session*>(made.get());
            return made;
        },
        player::Decoders{.images = &browserImages, .sounds = &browserSounds, .canvas = &browserCanvas,
                         .canvasOnly = web::drawOnCanvas()});
    if (!gamePlayer->ready()) return false;
    // A grown-up's question comes over the menu or the rating dialog at a tap: its art and voice
    // are decoded ahead like the cards', not in the frame it comes up.
    gamePlayer->renderer().keepAlways(game::grownUpCheckImages());
    gamePlayer->sound().keepAlways(game::grownUpCheckSounds());
    engine::Engine& e = gamePlayer->engine();
    e.store().deferWrites([] {
        engine::Engine& e = gamePlayer->engine();
        web::writeStore(e.config().storeFile.parent_path(), e.config().storeFile, [] { gamePlayer->engine().store().flush(); });
    });
    // Later scenes' art arrives in packs while the first scenes play. A scene whose packs are not
    // all here yet waits for them, and the page is told once per wait which ones it waits for.
    // Then it waits until its pictures and clips are decoded and in, which play ahead of it has
    // mostly seen to: its first frame decodes none.
    scenePacks = std::make_unique<app::ScenePacks>(options.assetsDir);
    e.setLoadGate([](int index) {
        const std::vector<int> missing = scenePacks->missing(index);
        if (!missing.empty()) {
            if (index != awaitedScene) web::awaitPacks(missing);
            awaitedScene = index;
            return false;
        }
        awaitedScene = -1;
        bool art = gamePlayer->renderer().ready(gamePlayer->engine(), index);
        return gamePlayer->sound().ready(index) && art;
    });
    // Every trace event, or with &trace=TYPE those of one type only: a measurement then pays for
    // no trace it does not read.
    if (web::testMode())
        e.events().listen([](const engine::Event& ev) { web::publishEvent(ev.toJsonLine()); }, web::queryWord("trace"));
    web::watchTab([](bool hidden) { gamePlayer->setAway(hidden); });
    return true;
}

void frame() {
    // The page's audio context, which the sound device opens on after the first frame, is made in
    // a frame of its own: it is the slow part of opening the device, and the player's start that
    // comes next is long enough without it.
    if (!audioPrepared) {
        audioPrepared = true;
        web::prepareAudio();
        return;
    }
    if (!storeRead) return;
    if (!gamePlayer && !start()) {
        emscripten_cancel_main_loop();
        return;
    }
    gamePlayer->frame();
    engine::Engine& e = gamePlayer->engine();
    // The page's spinner stays until the first scene is drawn, or the page shows why it is not.
    if (firstFrame && (e.hasScene() || awaitedScene >= 0)) {
        firstFrame = false;
        web::firstFrameShown();
    }
    const engine::Scene* scene = e.hasScene() ? &e.scene() : nullptr;
    framesShown = scene && scene == lastScene ? framesShown + 1 : 0;
    if (framesShown > 0) aheadOfChanges(e);
    lastScene = scene;
    // Told the frame after, as the packs to fetch ahead are not wanted in the change's frame.
    if (framesShown == 1 && e.scene().index() != shownScene) {
        shownScene = e.scene().index();
        web::sceneShown(shownScene, scenePacks->ahead(e.sceneList(), shownScene));
    }
    // The art and clips of the scenes ahead are read ahead once their packs are here.
    if (packWritten) {
        packWritten = false;
        gamePlayer->renderer().replan();
        gamePlayer->sound().replan();
    }
}

}  // namespace

// The page has written a pack's files into the assets folder.
extern "C" EMSCRIPTEN_KEEPALIVE void jf_pack_written() { packWritten = true; }

// Test mode: where the named object is drawn, in canvas pixels ({"x":..,"y":..}),
// or "null" when the scene has no such sprite. The end-to-end test aims its pointer with it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* jf_test_locate(const char* name) {
    static std::string answer;
    answer = "null";
    if (!running() || !web::testMode() || !gamePlayer->engine().hasScene()) return answer.c_str();
    engine::Engine& e = gamePlayer->engine();
    engine::Object* object = e.scene().tryFind(name);
    if (object && object->sprite()) {
        engine::Vec2 at = e.camera().worldToScreen(object->sprite()->bounds().centre());
        answer = "{\"x\":" + std::to_string(at.x) + ",\"y\":" + std::to_string(at.y) + "}";
    }
    return answer.c_str();
}

// Test mode: whether an advert's full-screen card is up (it takes every press until closed).
extern "C" EMSCRIPTEN_KEEPALIVE int jf_test_blocking() {
    return running() && web::testMode() && gamePlayer->engine().overlays().blocking() ? 1 : 0;
}

// Test mode: the game clock as {"paused":0|1,"frame":N}, "null" before the game runs. The
// end-to-end test sees with it that a blurred window or a hidden tab stops the game.
extern "C" EMSCRIPTEN_KEEPALIVE const char* jf_test_clock() {
    static std::string answer;
    answer = "null";
    if (!running() || !web::testMode()) return answer.c_str();
    engine::Engine& e = gamePlayer->engine();
    answer = "{\"paused\":" + std::to_string(e.paused() ? 1 : 0) + ",\"frame\":" + std::to_string(e.frame()) + "}";
    return answer.c_str();
}

// Test mode: the most bytes of pictures one frame has put into textures (decoded then or ahead).
extern "C" EMSCRIPTEN_KEEPALIVE double jf_test_art_bytes() {
    return running() && web::testMode() ? double(gamePlayer->renderer().textures().mostTakenInAFrame()) : -1;
}

// Test mode: the game so far as a QA script (seed, settings, the store it started from, the
// pointer input and the length up to now), which the page offers as a download.
extern "C" EMSCRIPTEN_KEEPALIVE const char* jf_test_recording() {
    static std::string answer;
    answer = running() && web::testMode() && session ? session->recording() : std::string();
    return answer.c_str();
}

// Test mode: writes `value` under `key` in the persistent store when it is not negative, and
// returns what the store holds (-1 when nothing). The test checks that a write survives a reload.
extern "C" EMSCRIPTEN_KEEPALIVE int jf_test_store(const char* key, int value) {
    if (!running() || !web::testMode()) return -1;
    engine::Store& store = gamePlayer->engine().store();
    if (value >= 0) store.set(key, value);
    return store.has(key) ? store.get(key) : -1;
}

int main() {
    // The player reads the store as it starts, so the folder is read back from IndexedDB first.
    std::filesystem::path folder = player::SdlPlatform(app::identity()).preferencesDir();
    if (folder.empty()) {
        std::cerr << "jamfactory: no preferences folder; the store is kept for this visit only\n";
        storeRead = true;
    } else {
        web::mountStore(folder, [] { storeRead = true; });
    }
    // The loop outlives main(): the game lives for the whole visit.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
