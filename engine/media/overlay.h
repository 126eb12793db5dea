// Cards drawn above the scene by the platform stand-ins (an advert's
// full-screen card, the top banner strip). A full-screen card takes every
// press, and the game stands still under it (Engine::step), until it is
// closed with its close button, which works from `closableAt`, or closes by
// itself at `closesAt`. Times are the engine's run time (Engine::runTime),
// which goes on under a card.
//
//   overlays.show({.id = "pelican-interstitial", .title = "Advert", .kind = OverlayKind::FullScreen,
//                  .closableAt = engine.runTime() + 5});
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/camera.h"

namespace engine {

enum class OverlayKind { FullScreen, TopStrip };

// The top banner strip's height as a share of the screen's: 72 px at
// 1280x720. Scenes keep every button, drag and hint (and the art that
// matters) below it; kTopStripWorldHeight is the same strip in world units
// at the top of the view.
inline constexpr float kTopStripHeight = 0.1f;
inline constexpr float kTopStripWorldHeight = kTopStripHeight * kViewHeight;

struct Overlay {
    std::string id{};
    std::string title{};
    OverlayKind kind = OverlayKind::FullScreen;
    double closableAt = 0;
    double closesAt = std::numeric_limits<double>::infinity();
    std::function<void()> onClosed{};
};

class Overlays {
public:
    void show(Overlay o);              // replaces a card of the same id
    void close(const std::string& id);
    // Closes the cards whose `closesAt` has come by `now`.
    void closeDue(double now);
    bool blocking() const;             // a full-screen card is up
    const std::vector<Overlay>& shown() const { return shown_; }

    // Close button of a full-screen card, in normalised screen units (0..1, y down).
    static Rect closeButtonArea();
    // The strip a top card covers, in the same units.
    static Rect stripArea();
    // Whether a card takes a press at this normalised point (a full-screen
    // card takes all of them, a top strip those on it).
    bool covers(Vec2 normalised) const;
    // A press at a normalised screen point while blocking; closes the top card
    // when the press hits its close button and it is closable by `now`.
    void press(Vec2 normalised, double now);

private:
    std::vector<Overlay> shown_;
};

}  // namespace engine
