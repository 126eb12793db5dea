// What only the browser asks of the player: a store folder kept in IndexedDB,
// and a small hook through which the end-to-end test watches the game (page
// opened with ?test=1). Audio that browsers start suspended is resumed on the
// first touch, click or key by SDL itself (emscripten's autoResumeAudioContext,
// linked in by cmake/web.cmake).
//
//   web::mountStore(dir, [] { ... });
//   store.deferWrites([] { web::writeStore(dir, file, [] { store.flush(); }); });
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace web {

// Mounts IndexedDB at `dir` and reads what an earlier visit saved into it;
// `ready` runs once that is done (or failed, with a console message).
void mountStore(const std::filesystem::path& dir, void (*ready)());
// Writes the store back by key: under a lock shared by the page's tabs it
// brings `file` (in the mounted `dir`) up to date from IndexedDB, where
// another tab may have written it, runs `merge` (the store's flush, which
// merges this tab's keys into the file) and writes the folder back to
// IndexedDB; a file written in the browser persists nothing until then. A
// request while a write runs makes one more round after it.
void writeStore(const std::filesystem::path& dir, const std::filesystem::path& file, void (*merge)());

// Calls `changed` with true when the tab is hidden and false when it shows
// again, from inside the browser's own handler: a hidden tab gets no frames
// to notice it in.
void watchTab(void (*changed)(bool hidden));

// True when the page chose its 2D canvas to draw on (web/index.html): the
// browser gives WebGL only in software, or none, or a test asked for it.
bool drawOnCanvas();

// True when the page was opened with ?test=1.
bool testMode();
// A whole number from the page's address (?test=1&autoplay=1&scene=9), or
// `fallback` when it is absent or not a whole number.
int queryNumber(const char* key, int fallback);
// A word of letters from the page's address (?trace=scene), or "" when it is absent or not one.
std::string queryWord(const char* key);
// Test mode: one trace line appended to Module.jfTrace.
void publishEvent(const std::string& jsonLine);
// Tells the page that the first frame is on screen (it hides the loading indicator).
void firstFrameShown();
// Makes the page's audio context now, which SDL's sound device then takes up:
// making it is the slow part of opening the device, so it is done in a frame
// with little else to do.
void prepareAudio();

// Packs (app/scene_packs.h): the page fetches them. The game cannot go on
// until `packs` are complete: the page fetches them first and, when one
// fails, tells the player and offers to try again.
void awaitPacks(const std::vector<int>& packs);
// Scene `index` has had its first frame; play leads from it to scenes that
// need `ahead`, which the page fetches next.
void sceneShown(int index, const std::vector<int>& ahead);

}  // namespace web
