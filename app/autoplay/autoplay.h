// The autoplay player: plays the game through the same pointer input a
// person uses. Before every frame it looks at what the game offers: the one
// object that carries the drag component (it drags it along a finger-like
// curve into its drop zone), else the one button that is enabled (it taps
// it), else an advert card that can be closed. Where a stage offers several
// buttons together (the six handles of the jam line), it taps them one after
// another in an order drawn from the run's seed, so a run repeats exactly and
// another seed plays another order; a button tapped while others stay offered
// (a star of the rating dialog) goes to the back of that order. In the
// closing scene it taps home on its first pass, replay on its second, and so
// on. It never answers the grown-up check: it hears the question out and
// closes it; and it leaves the menu's parents' corner alone. It waits a moment
// after something is offered before it acts, and never calls an operation
// itself.
//
// The exact player hits the centre of everything. Given a ChildHand it plays
// as a young child does (`--autoplay child`): its drags end and its taps land
// beside the centre, some drags are lifted short, it pauses between actions,
// and it keeps trying until the stage moves on. What it tried and hit in each
// scene is its tally, reported at the end of the run as "childStats".
//
//   app::Autoplay player(engine, 3);   // three passes: launch, home, replay
//   while (running) { player.beforeStep(); engine.step(1.0f / 60); if (player.stuck()) break; }
//   app::Autoplay child(engine, 1, app::ChildHand(seed));
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay/child_hand.h"
#include "app/options.h"
#include "engine/core/events.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace app {

// What the player did in one visit of a scene.
struct SceneTally {
    int index = -1;
    std::string script;
    double start = 0, end = 0;  // simulated seconds: the scene loaded; it was left, or the run ended
    bool left = false;          // the game went on to another scene
    int dragsTried = 0, dragsLanded = 0;  // drags begun on the offered object; those dropped in its zone
    int tapsTried = 0, tapsHit = 0;       // taps aimed at an offered button; those that reached it
    double paused = 0;  // seconds the child let an offer wait while it paused between actions
};

class Autoplay {
public:
    // Plays until it has reached the closing scene `passes` times (0: without end).
    explicit Autoplay(engine::Engine& engine, int passes = 1);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;
    // The same, with a child's hand.
    Autoplay(engine::Engine& engine, int passes, ChildHand hand);

    void beforeStep();
    // Where it got stuck, once nothing has been offered for kPatience
    // simulated seconds (or a drag keeps missing); nothing while it plays.
    std::optional<std::string> stuck() const { return stuck_; }
    // The game has been played as far as it goes: the closing scene reached
    // for the last pass, or a next scene that is not built. A finished player
    // does nothing more.
    bool finished() const { return finished_; }
    int closingsReached() const { return closings_; }

    bool playsAsChild() const { return hand_.has_value(); }
    // Every scene visited so far, the current one last (its end: now).
    std::vector<SceneTally> tallies() const;
    // The child's tallies as the "childStats" event's fields.
    nlohmann::ordered_json childStats() const;
    // At the end of a run: the child's tallies as a "childStats" event and a
    // line on standard error; nothing for the exact player.
    void reportChildStats() const;

    static constexpr double kPatience = 30;   // seconds with nothing offered
    static constexpr double kReaction = 0.4;  // seconds an offer is looked at before acting
    static constexpr double kHearTheQuestion = 2;  // seconds the grown-up check is up before it is closed
    static constexpr int kClosingScene = 10;  // where a pass ends
    static constexpr int kMaxMisses = 3;      // drags of one object that end outside its zone
    static constexpr int kChildMaxMisses = 20;  // the child's tries in a row that miss

private:
    struct Offer {
        std::string name;  // the object or button, or the advert card's id
        enum class Kind { Drag, Tap, CloseCard } kind;
        // Buttons offered with it for the same step, any of which will do (the six handles).
        std::vector<std::string> together{};
    };
    std::optional<Offer> lookForOffer();
    void act(const Offer& offer);
    void queueDrag(engine::Object& object, engine::Vec2 from, engine::Vec2 end, bool liftsEarly);
    engine::Vec2 childsTap(engine::Object& button);
    void queueTap(const Offer& offer, engine::Vec2 world);
    void queueScreenTap(engine::Vec2 screen);
    void queueStrayTap();
    void rest(double now);
    void noteOutcome(const std::string& target, bool hit);
    void reportStuck(std::string why);
    std::uint64_t rankOf(const std::string& button);
    void toTheBack(const std::string& button);
    SceneTally& tally() { return tallies_.back(); }

    engine::Engine* engine_;
    std::deque<std::function<void()>> steps_;  // one per frame of the running gesture
    bool stepsAreAction_ = false;              // the running gesture acts on an offer (not a stray tap)
    std::optional<Offer> seen_;                // the offer being looked at
    double seenSince_ = 0;
    double lastOffer_ = 0;  // last time something was offered or done
    int lastScene_ = -1;
    std::string missedName_;
    int misses_ = 0;  // the exact player: drags of missedName_; the child: tries in a row that missed
    engine::Events::ListenerId listening_ = 0;
    bool finished_ = false;
    int passes_ = 1;
    int closings_ = 0;  // times the closing scene has loaded
    std::optional<std::string> stuck_;
    // Its own generator, so that playing never shifts the game's random draws.
    std::mt19937 order_;
    std::map<std::string, std::uint64_t> ranks_;  // this scene's buttons, by the order they are tapped in
    std::vector<SceneTally> tallies_;
    // The child's hand, and when its pause after the last action ends.
    std::optional<ChildHand> hand_;
    double restUntil_ = 0;
    double lastLook_ = 0;  // when beforeStep last ran
    std::optional<double> strayAt_;  // a tap where nothing is, during this pause
};

// The player the options ask for: the exact one, or under `--autoplay child`
// the child, its hand seeded from the run's seed.
std::unique_ptr<Autoplay> makeAutoplay(engine::Engine& engine, const Options& options, int passes);

}  // namespace app
