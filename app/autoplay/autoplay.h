// The autoplay player: plays the game like a patient child, through the
// same pointer input a person uses. Before every frame it looks at what the
// game offers: the one object that carries the drag component (it drags it
// along a finger-like curve into its drop zone), else the one button that is
// enabled (it taps it), else an advert card that can be closed. Where a stage
// offers several buttons together (the six handles of the jam line), it taps
// them one after another in an order drawn from the run's seed, so a run
// repeats exactly and another seed plays another order; a button tapped
// while others stay offered (a star of the rating dialog) goes to the back
// of that order. In the closing scene it taps home on its first pass, replay
// on its second, and so on. It waits a moment after something is offered
// before it acts, and never calls an operation itself.
//
//   app::Autoplay player(engine, 3);   // three passes: launch, home, replay
//   while (running) { player.beforeStep(); engine.step(1.0f / 60); if (player.stuck()) break; }
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "engine/core/events.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace app {

class Autoplay {
public:
    // Plays until it has reached the closing scene `passes` times (0: without end).
    explicit Autoplay(engine::Engine& engine, int passes = 1);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    void beforeStep();
    // Where it got stuck, once nothing has been offered for kPatience
    // simulated seconds (or a drag keeps missing); nothing while it plays.
    std::optional<std::string> stuck() const { return stuck_; }
    // The game has been played as far as it goes: the closing scene reached
    // for the last pass, or a next scene that is not built. A finished player
    // does nothing more.
    bool finished() const { return finished_; }
    int closingsReached() const { return closings_; }

    static constexpr double kPatience = 30;   // seconds with nothing offered
    static constexpr double kReaction = 0.4;  // seconds an offer is looked at before acting
    static constexpr int kClosingScene = 10;  // where a pass ends
    static constexpr int kMaxMisses = 3;      // drags of one object that end outside its zone

private:
    struct Offer {
        std::string name;  // the object or button, or the advert card's id
        enum class Kind { Drag, Tap, CloseCard } kind;
    };
    std::optional<Offer> lookForOffer();
    void act(const Offer& offer);
    void queueDrag(engine::Object& object, engine::Vec2 from, engine::Vec2 zoneCentre);
    void queueScreenTap(engine::Vec2 screen);
    void reportStuck(std::string why);
    std::uint64_t rankOf(const std::string& button);

    engine::Engine* engine_;
    std::deque<std::function<void()>> steps_;  // one per frame of the running gesture
    std::optional<Offer> seen_;                // the offer being looked at
    double seenSince_ = 0;
    double lastOffer_ = 0;  // last time something was offered or done
    int lastScene_ = -1;
    std::string missedName_;
    int misses_ = 0;
    engine::Events::ListenerId listening_ = 0;
    bool finished_ = false;
    int passes_ = 1;
    int closings_ = 0;  // times the closing scene has loaded
    std::optional<std::string> stuck_;
    // Its own generator, so that playing never shifts the game's random draws.
    std::mt19937 order_;
    std::map<std::string, std::uint64_t> ranks_;  // this scene's buttons, by the order they are tapped in
};

}  // namespace app
