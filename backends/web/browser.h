// What only the browser asks of the player: a store folder kept in IndexedDB,
// and a small hook through which the end-to-end test watches the game (page
// opened with ?test=1). Audio that browsers start suspended is resumed on the
// first touch, click or key by SDL itself (emscripten's autoResumeAudioContext,
// linked in by cmake/web.cmake).
//
//   web::mountStore(dir, [] { ... });   // later: engine.store().onWritten(web::syncStore);
#pragma once

#include <filesystem>
#include <string>

namespace web {

// Mounts IndexedDB at `dir` and reads what an earlier visit saved into it;
// `ready` runs once that is done (or failed, with a console message).
void mountStore(const std::filesystem::path& dir, void (*ready)());
// Writes the folder back to IndexedDB: a file written in the browser
// persists nothing until this runs.
void syncStore();

// Calls `changed` with true when the tab is hidden and false when it shows
// again, from inside the browser's own handler: a hidden tab gets no frames
// to notice it in.
void watchTab(void (*changed)(bool hidden));

// True when the page was opened with ?test=1.
bool testMode();
// Test mode: one trace line appended to Module.jfTrace.
void publishEvent(const std::string& jsonLine);
// Tells the page that the first frame is on screen (it hides the loading indicator).
void firstFrameShown();

}  // namespace web
