// The two runs of the binary that draw: the game in a window, and one frame
// drawn offscreen.
//
//   jamfactory                      -> runWindow: a resizable landscape window from scene 0
//   jamfactory --screenshot F.png   -> renderScreenshot: one frame, offscreen, no display needed
#pragma once

#include "app/options.h"
#include "backends/sdl/player.h"

namespace app {

// The game's name for the window: its title, its preferences folder, its messages.
player::Identity identity();

// The session a window plays, on the store of --store or the platform's own;
// `incomplete` as Session takes it.
player::StartGame windowGame(const Options& options, bool* incomplete = nullptr);

// Has the renderer keep, read ahead with the cards' art, what may come over
// any scene at a tap and that no scene file names (a grown-up's question):
// the frame it comes up in then reads no picture.
void keepWhatComesOver(player::Renderer& renderer);

// Plays in a window until it is closed (or Escape, the back key). Exit code
// 0; 1 when no window can be opened; 4 when a file asked for (--record,
// --trace) was not written whole.
int runWindow(const Options& options);

// Runs `--scene` for `--seconds` of simulated time (with `--script` input)
// and writes that moment, drawn at 1280x720 by SDL's software renderer, to
// the PNG `--screenshot`. Needs no display. Exit code 0; 1 when there is no
// renderer or the scene does not load; 2 for a bad script; 4 when the PNG (or
// the trace) was not written whole, and then no part of the PNG is left.
int renderScreenshot(const Options& options);

}  // namespace app
