/*
 * Joins the game to the page around it: short JavaScript bodies do the work, and the functions in
 * namespace web are thin wrappers over them. JavaScript calls back through two exported C
 * functions, which run the function pointers last stored in the variables at the top. The store
 * lives in memory between syncs: mounting fills the folder from IndexedDB, and a write pulls the
 * store file, merges into it and pushes the folder back. Both usually finish after the call that
 * began them has returned, hence the callbacks.
 */
#include "backends/web/browser.h"

#include <emscripten.h>

#include <SDL.h>

namespace {

// Set by mountStore() and emptied when it runs, so it fires once per mount.
void (*storeReady)() = nullptr;
// Belongs to the latest writeStore(), even one that came while a write was running; the rounds
// after it use it too.
void (*storeMerge)() = nullptr;
void (*tabChanged)(bool hidden) = nullptr;

// Runs inside SDL's visibilitychange handler, not from the event queue.
int watchVisibility(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_HIDDEN || e->window.event == SDL_WINDOWEVENT_SHOWN))
        tabChanged(e->window.event == SDL_WINDOWEVENT_HIDDEN);
    // SDL ignores what an event watch returns.
    return 1;
}

// clang-format off
EM_JS(void, jsMountStore, (const char* path), {
    var dir = UTF8ToString(path);
    try {
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        console.error('store: cannot mount IndexedDB at ' + dir + ': ' + e);
        // The game waits for this report before it starts, so a failed mount has to give it too.
        // Here it comes before jsMountStore() has returned.
        _jf_store_mounted();
        return;
    }
    FS.syncfs(true, function(err) {
        // A failed read is logged and still counts as mounted, so the game starts with whatever
        // the folder holds in memory.
        if (err) console.error('store: cannot read ' + dir + ' from IndexedDB: ' + err);
        _jf_store_mounted();
    });
});

// Tabs of one origin share the IndexedDB copy of the folder but each has its own copy in memory,
// so a write takes the store file as IndexedDB holds it now (another tab may have written it),
// merges this tab's keys into it and writes the folder back, one tab at a time (a Web Lock).
EM_JS(void, jsWriteStore, (const char* mountPath, const char* filePath), {
    var mount = UTF8ToString(mountPath);
    var file = UTF8ToString(filePath);
    if (Module['jfStoreBusy']) {
        // Requests made during a round only set this flag, so three of them still cost one extra
        // round.
        Module['jfStoreAgain'] = true;
        return;
    }
    Module['jfStoreBusy'] = true;
    var pull = function() {
        // Each outcome below resolves, errors included, so after a failed read the merge still
        // runs, on the file as memory holds it.
        return new Promise(function(resolve) {
            IDBFS.getDB(mount, function(err, db) {
                if (err) {
                    console.error('store: cannot open IndexedDB for ' + mount + ': ' + err);
                    return resolve();
                }
                var files = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME);
                IDBFS.loadRemoteEntry(files, file, function(err, entry) {
                    if (err) console.error('store: cannot read ' + file + ' from IndexedDB: ' + err);
                    // No entry means IndexedDB has no such file yet, as on a first visit; the copy
                    // in memory stands.
                    if (err || !entry) return resolve();
                    IDBFS.storeLocalEntry(file, entry, function(err) {
                        if (err) console.error('store: cannot bring ' + file + ' up to date: ' + err);
                        resolve();
                    });
                });
            });
        });
    };
    var push = function() {
        return new Promise(function(resolve) {
            FS.syncfs(false, function(err) {
                if (err) console.error('store: cannot write to IndexedDB: ' + err);
                else if (typeof Module['onStoreSynced'] === 'function') Module['onStoreSynced']();
                resolve();
            });
        });
    };
    var rounds = async function() {
        do {
            // Cleared before the pull, so a request that arrives during either await sets it again
            // and gets a round with a merge of its own.
            Module['jfStoreAgain'] = false;
            await pull();
            _jf_store_merge();
            await push();
        } while (Module['jfStoreAgain']);
        // No await lies between the last test of the flag and this line, so no request can slip in
        // unseen.
        Module['jfStoreBusy'] = false;
    };
    if (navigator.locks) navigator.locks.request('jamfactory-store', rounds);
    else rounds();
});

EM_JS(int, jsDrawOnCanvas, (), {
    return Module['jfDrawWay'] === '2d' ? 1 : 0;
});

EM_JS(int, jsTestMode, (), {
    return new URLSearchParams(window.location.search).get('test') === '1' ? 1 : 0;
});

// One to four digits pass: "0042" gives 42, while "-1", "12345" and an empty value give the
// fallback.
EM_JS(int, jsQueryNumber, (const char* key, int fallback), {
    const text = new URLSearchParams(window.location.search).get(UTF8ToString(key));
    return text !== null && /^[0-9]{1,4}$/.test(text) ? parseInt(text, 10) : fallback;
});

EM_JS(void, jsQueryWord, (const char* key, char* into, int size), {
    const text = new URLSearchParams(window.location.search).get(UTF8ToString(key));
    stringToUTF8(text !== null && /^[A-Za-z]{1,32}$/.test(text) ? text : "", into, size);
});

EM_JS(void, jsPublish, (const char* line), {
    (Module['jfTrace'] = Module['jfTrace'] || []).push(JSON.parse(UTF8ToString(line)));
});

// An existing context is kept, so calling this again makes no second one.
EM_JS(void, jsPrepareAudio, (), {
    var SDL2 = Module['SDL2'] = Module['SDL2'] || {};
    var Context = typeof AudioContext !== 'undefined' ? AudioContext : typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
    if (SDL2.audioContext || !Context) return;
    SDL2.audioContext = new Context();
    autoResumeAudioContext(SDL2.audioContext);
});

EM_JS(void, jsFirstFrame, (), {
    if (typeof Module['onFirstFrame'] === 'function') Module['onFirstFrame']();
});

// Pack names are their scene numbers, as text.
EM_JS(void, jsAwaitPacks, (const int* packs, int count), {
    if (typeof Module['jfAwaitPacks'] === 'function')
        Module['jfAwaitPacks'](Array.from(HEAP32.subarray(packs >> 2, (packs >> 2) + count), String));
});

// A pointer counts bytes and HEAP32 counts 4-byte ints, hence the shift: address 4096 is element
// 1024. Array.from makes a separate list of strings, which stays valid after the vector is gone.
EM_JS(void, jsSceneShown, (int index, const int* ahead, int count), {
    if (typeof Module['jfSceneShown'] === 'function')
        Module['jfSceneShown'](index, Array.from(HEAP32.subarray(ahead >> 2, (ahead >> 2) + count), String));
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void jf_store_mounted() {
    if (auto ready = storeReady) {
        // Emptied before the call, so that ready() could mount again without its new callback
        // being wiped.
        storeReady = nullptr;
        ready();
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void jf_store_merge() {
    if (storeMerge) storeMerge();
}

namespace web {

void mountStore(const std::filesystem::path& dir, void (*ready)()) {
    // Stored first, because a failed mount reports back from inside jsMountStore().
    storeReady = ready;
    std::error_code error;
    // The mount point must exist before FS.mount. With the error code a failure here does not
    // throw.
    std::filesystem::create_directories(dir, error);
    jsMountStore(dir.string().c_str());
}

void writeStore(const std::filesystem::path& dir, const std::filesystem::path& file, void (*merge)()) {
    storeMerge = merge;
    // Both path strings die with this statement; the script makes its own copies before it starts
    // to wait.
    jsWriteStore(dir.string().c_str(), file.string().c_str());
}

void watchTab(void (*changed)(bool hidden)) {
    // Must be set before the watch is added, since watchVisibility() calls it without a null
    // check.
    tabChanged = changed;
    SDL_AddEventWatch(watchVisibility, nullptr);
}

bool drawOnCanvas() { return jsDrawOnCanvas() != 0; }

bool testMode() {
    static const bool on = jsTestMode() != 0;
    return on;
}

int queryNumber(const char* key, int fallback) { return jsQueryNumber(key, fallback); }

std::string queryWord(const char* key) {
    // Room for the 32 letters the script lets through and the closing zero.
    char word[33];
    jsQueryWord(key, word, sizeof word);
    return word;
}

void publishEvent(const std::string& jsonLine) { jsPublish(jsonLine.c_str()); }

void firstFrameShown() { jsFirstFrame(); }

void prepareAudio() { jsPrepareAudio(); }

void awaitPacks(const std::vector<int>& packs) { jsAwaitPacks(packs.data(), static_cast<int>(packs.size())); }

void sceneShown(int index, const std::vector<int>& ahead) {
    jsSceneShown(index, ahead.data(), static_cast<int>(ahead.size()));
}

}  // namespace web
