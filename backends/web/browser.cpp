#include "backends/web/browser.h"

#include <emscripten.h>

#include <SDL.h>

namespace {

void (*storeReady)() = nullptr;
void (*tabChanged)(bool hidden) = nullptr;

// Runs inside SDL's visibilitychange handler, not from the event queue.
int watchVisibility(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_HIDDEN || e->window.event == SDL_WINDOWEVENT_SHOWN))
        tabChanged(e->window.event == SDL_WINDOWEVENT_HIDDEN);
    return 1;
}

// clang-format off
EM_JS(void, jsMountStore, (const char* path), {
    var dir = UTF8ToString(path);
    try {
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        console.error('store: cannot mount IndexedDB at ' + dir + ': ' + e);
        _jf_store_mounted();
        return;
    }
    FS.syncfs(true, function(err) {
        if (err) console.error('store: cannot read ' + dir + ' from IndexedDB: ' + err);
        _jf_store_mounted();
    });
});

EM_JS(void, jsSyncStore, (), {
    FS.syncfs(false, function(err) {
        if (err) console.error('store: cannot write to IndexedDB: ' + err);
        else if (typeof Module['onStoreSynced'] === 'function') Module['onStoreSynced']();
    });
});

EM_JS(int, jsTestMode, (), {
    return new URLSearchParams(window.location.search).get('test') === '1' ? 1 : 0;
});

EM_JS(void, jsPublish, (const char* line), {
    (Module['jfTrace'] = Module['jfTrace'] || []).push(JSON.parse(UTF8ToString(line)));
});

EM_JS(void, jsFirstFrame, (), {
    if (typeof Module['onFirstFrame'] === 'function') Module['onFirstFrame']();
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void jf_store_mounted() {
    if (auto ready = storeReady) {
        storeReady = nullptr;
        ready();
    }
}

namespace web {

void mountStore(const std::filesystem::path& dir, void (*ready)()) {
    storeReady = ready;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    jsMountStore(dir.string().c_str());
}

void syncStore() { jsSyncStore(); }

void watchTab(void (*changed)(bool hidden)) {
    tabChanged = changed;
    SDL_AddEventWatch(watchVisibility, nullptr);
}

bool testMode() {
    static const bool on = jsTestMode() != 0;
    return on;
}

void publishEvent(const std::string& jsonLine) { jsPublish(jsonLine.c_str()); }

void firstFrameShown() { jsFirstFrame(); }

}  // namespace web
