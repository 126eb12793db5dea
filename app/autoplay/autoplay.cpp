#include "app/autoplay/autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <sstream>

#include "backends/headless/pointer.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/interaction/drag.h"
#include "game/shell/grown_up_check.h"
#include "game/shell/parents_corner.h"

namespace app {

namespace {

using engine::Vec2;

constexpr int kFinger = 0, kSecondFinger = 1;
constexpr long kSecondFingerFrames = 8;  // how long a second finger rests
constexpr int kStrayAttempts = 20;       // points drawn to find one where nothing is
constexpr float kFingerSpeed = 6;  // world units per second along the drag
constexpr double kMinDrag = 0.5, kMaxDrag = 1.5;
constexpr int kHoldFrames = 3;  // the finger rests over the zone before it lifts
constexpr int kGrid = 7;
// Where there are several enabled buttons, the one that moves the game on.
constexpr std::array<std::string_view, 2> kPreferredButtons{"nextButton", "playButton"};
// The closing scene's ways on, taken in turn from one pass to the next.
constexpr std::array<std::string_view, 2> kClosingButtons{"homeButton", "reloadButton"};

Vec2 normalised(engine::Engine& e, Vec2 world) {
    Vec2 s = e.camera().worldToScreen(world), size = e.camera().screenSize();
    return {s.x / size.x, s.y / size.y};
}

// A point of the object's collider where a press reaches it and no advert card takes it.
std::optional<Vec2> pressPoint(engine::Engine& e, engine::Object& o) {
    engine::BoxCollider* c = o.collider();
    if (!c || !c->enabled() || !o.activeInHierarchy()) return std::nullopt;
    // The card's test first: reaching a point visits the whole scene.
    auto usable = [&](Vec2 p) { return !e.overlays().covers(normalised(e, p)) && headless::reaches(e.scene(), o, p); };
    engine::Rect r = c->worldBounds();
    if (usable(r.centre())) return r.centre();
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            Vec2 p{r.min.x + r.size().x * (i + 0.5f) / kGrid, r.min.y + r.size().y * (j + 0.5f) / kGrid};
            if (usable(p)) return p;
        }
    return std::nullopt;
}

bool visible(const engine::Object& o) {
    const engine::Sprite* s = o.sprite();
    return !s || s->colour().a > 0;
}

float smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, int passes)
    : engine_(&engine), lastOffer_(engine.runTime()), passes_(passes), order_(engine.config().seed) {
    // The next scene of the one being played does not exist yet: the game is played to its end.
    listening_ = engine.events().listen(
        [this](const engine::Event& ev) {
            const auto message = ev.fields.find("message");
            if (message != ev.fields.end() && message->is_string() &&
                message->get_ref<const std::string&>().find("is not built") != std::string::npos)
                finished_ = true;
        },
        "error");
}

Autoplay::~Autoplay() { engine_->events().forget(listening_); }

Autoplay::Autoplay(engine::Engine& engine, int passes, ChildHand hand) : Autoplay(engine, passes) {
    hand_ = std::move(hand);
}

std::unique_ptr<Autoplay> makeAutoplay(engine::Engine& engine, const Options& options, int passes) {
    if (!options.childPlayer) return std::make_unique<Autoplay>(engine, passes);
    return std::make_unique<Autoplay>(engine, passes, ChildHand(options.seed, options.scatter.value_or(ChildHand::kScatter)));
}

void Autoplay::beforeStep() {
    if (stuck_ || finished_ || !engine_->hasScene()) return;
    engine::Engine& e = *engine_;
    // The run's clock: the player waits out an advert's close button while the game stands still.
    const double now = e.runTime();
    // The game's clock, which stands still under an advert, measures the scenes as the trace does.
    const double gameNow = e.time();
    const double sinceLastLook = gameNow - lastLook_;
    lastLook_ = gameNow;
    if (e.scene().index() != lastScene_) {
        lastScene_ = e.scene().index();
        if (!tallies_.empty()) {
            tally().end = gameNow;
            tally().left = true;
        }
        tallies_.push_back({.index = lastScene_, .script = e.scene().scriptName(), .start = gameNow, .end = gameNow});
        steps_.clear();
        seen_.reset();
        ranks_.clear();
        lastOffer_ = now;
        if (lastScene_ == kClosingScene && ++closings_ == passes_) {
            finished_ = true;
            return;
        }
    }
    if (!steps_.empty()) {
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
        lastOffer_ = now;
        if (steps_.empty() && stepsAreAction_) rest(now);
        return;
    }
    if (hand_ && strayAt_ && now >= *strayAt_) {
        strayAt_.reset();
        queueStrayTap();
        if (!steps_.empty()) return;
    }
    std::optional<Offer> offer = lookForOffer();
    if (!offer) {
        seen_.reset();
        if (now - lastOffer_ >= kPatience) reportStuck("nothing offered for " + std::to_string(int(kPatience)) + " s");
        return;
    }
    lastOffer_ = now;
    if (!seen_ || seen_->name != offer->name || seen_->kind != offer->kind) {
        seen_ = offer;
        seenSince_ = now;
        return;
    }
    // The grown-up's question is read aloud: the player hears it out before it closes it.
    double reaction = offer->name == game::kGrownUpClose ? kHearTheQuestion : kReaction;
    if (now - seenSince_ + 1e-9 < reaction) return;
    if (hand_ && now < restUntil_) {
        tally().paused += sinceLastLook;
        return;
    }
    act(*offer);
}

std::optional<Autoplay::Offer> Autoplay::lookForOffer() {
    engine::Engine& e = *engine_;
    const engine::Overlays& cards = e.overlays();
    if (cards.blocking()) {
        for (auto it = cards.shown().rbegin(); it != cards.shown().rend(); ++it)
            if (it->kind == engine::OverlayKind::FullScreen) return Offer{it->id, Offer::Kind::CloseCard};
    }
    std::vector<engine::Object*> buttons;
    engine::Object* drag = nullptr;  // the first one offered wins
    e.scene().visitObjects([&](engine::Object& o) {
        // Only what can be pressed can be offered: the cheap tests first.
        if (drag || !o.collider() || !o.collider()->enabled() || !o.activeInHierarchy()) return;
        if (o.getComponent<game::DragController>() && game::DragController::zoneFor(o) && pressPoint(e, o))
            drag = &o;
        else if (o.button() && o.button()->enabled() && visible(o) && o.name() != game::kParentsButton &&
                 pressPoint(e, o))
            buttons.push_back(&o);
    });
    if (drag) return Offer{drag->name(), Offer::Kind::Drag};
    if (buttons.empty()) return std::nullopt;
    // A child cannot answer a grown-up's question: it closes it.
    if (game::grownUpAsking(e.scene())) {
        bool closable = std::any_of(buttons.begin(), buttons.end(), [](engine::Object* o) { return o->name() == game::kGrownUpClose; });
        if (closable) return Offer{game::kGrownUpClose, Offer::Kind::Tap};
        return std::nullopt;
    }
    if (buttons.size() == 1) return Offer{buttons.front()->name(), Offer::Kind::Tap};
    auto offered = [&](std::string_view name) {
        return std::any_of(buttons.begin(), buttons.end(), [&](engine::Object* o) { return o->name() == name; });
    };
    for (std::string_view preferred : kPreferredButtons)
        if (offered(preferred)) return Offer{std::string(preferred), Offer::Kind::Tap};
    if (e.scene().index() == kClosingScene) {
        std::string_view way = kClosingButtons[(closings_ - 1) % kClosingButtons.size()];
        if (offered(way)) return Offer{std::string(way), Offer::Kind::Tap};
    }
    // Buttons offered together: the first of them in this run's order.
    for (engine::Object* o : buttons) rankOf(o->name());
    auto first = std::min_element(buttons.begin(), buttons.end(), [this](engine::Object* a, engine::Object* b) {
        return ranks_.at(a->name()) < ranks_.at(b->name());
    });
    Offer offer{(*first)->name(), Offer::Kind::Tap};
    for (engine::Object* o : buttons)
        if (o != *first) offer.together.push_back(o->name());
    return offer;
}

// A button's place in the order, drawn when it is first seen offered with others.
std::uint64_t Autoplay::rankOf(const std::string& button) {
    auto [it, fresh] = ranks_.try_emplace(button, 0);
    if (fresh) it->second = order_();
    return it->second;
}

// A button that stays offered after its tap waits until the others have had theirs.
void Autoplay::toTheBack(const std::string& button) {
    auto it = ranks_.find(button);
    if (it == ranks_.end()) return;
    std::uint64_t last = 0;
    for (const auto& [name, rank] : ranks_) last = std::max(last, rank);
    it->second = last + 1;
}

void Autoplay::act(const Offer& offer) {
    engine::Engine& e = *engine_;
    seen_.reset();
    if (offer.kind == Offer::Kind::CloseCard) {
        const auto& shown = e.overlays().shown();
        auto card = std::find_if(shown.begin(), shown.end(), [&](const engine::Overlay& o) { return o.id == offer.name; });
        // A card that closes by itself (nobody at the screen) is left to do so.
        if (card == shown.end() || e.runTime() < card->closableAt || std::isfinite(card->closesAt)) return;
        Vec2 size = e.camera().screenSize(), centre = engine::Overlays::closeButtonArea().centre();
        stepsAreAction_ = true;
        queueScreenTap({centre.x * size.x, centre.y * size.y});
        return;
    }
    engine::Object& o = e.scene().find(offer.name);
    std::optional<Vec2> at = pressPoint(e, o);
    if (!at) return;
    if (offer.kind == Offer::Kind::Tap) {
        queueTap(offer, hand_ ? childsTap(o) : *at);
        if (!hand_) toTheBack(offer.name);
        return;
    }
    engine::Object& zone = e.scene().find(*game::DragController::zoneFor(o));
    Vec2 target = zone.sprite() ? zone.sprite()->bounds().centre() : zone.position().xy();
    if (hand_) {
        // A child keeps trying until the stage moves on; only a run of misses says it is stuck (noteOutcome).
        Vec2 end = hand_->beside(target);
        queueDrag(o, *at, end, hand_->liftsEarly());
        return;
    }
    if (offer.name == missedName_) {
        if (++misses_ > kMaxMisses) {
            reportStuck("\"" + offer.name + "\" never lands in its drop zone");
            return;
        }
    } else {
        missedName_ = offer.name;
        misses_ = 1;
    }
    queueDrag(o, *at, target, false);
}

// A child aims at the middle of the button it sees, and its finger lands beside it.
Vec2 Autoplay::childsTap(engine::Object& button) {
    const Vec2 aim = headless::centreOf(button);
    Vec2 at = hand_->beside(aim);
    // It cannot work out a grown-up's question: a finger that would slip onto its right number
    // lands where it aimed, so that the child never passes the check.
    engine::Scene& scene = engine_->scene();
    if (game::grownUpAsking(scene))
        if (engine::Object* reached = engine::Input::topmostAt(scene, at); reached && game::isRightAnswer(*reached)) at = aim;
    return at;
}

void Autoplay::queueDrag(engine::Object& object, Vec2 from, Vec2 end, bool liftsEarly) {
    engine::Engine& e = *engine_;
    // The finger carries the object by the point it holds, so it aims that
    // point where the object's centre should land.
    Vec2 to = end - (object.position().xy() - from);
    Vec2 d = to - from;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    double seconds = std::clamp(static_cast<double>(length / kFingerSpeed), kMinDrag, kMaxDrag);
    long frames = std::lround(seconds * 60);
    // A gentle arc, as a hand swings, bowed upwards.
    Vec2 normal = length > 0 ? Vec2{-d.y / length, d.x / length} : Vec2{0, 1};
    if (normal.y < 0) normal = normal * -1;
    Vec2 control = from + d * 0.5f + normal * (0.2f * length);
    auto toScreen = [&e](Vec2 w) { return e.camera().worldToScreen(w); };
    const std::string name = object.name();
    stepsAreAction_ = true;
    ++tally().dragsTried;
    steps_.push_back([this, s = toScreen(from)] { engine_->input().fingerDown(kFinger, s); });
    // Lifted early, the finger stops a part of the way short and comes straight up.
    const long moves = liftsEarly ? std::lround(static_cast<double>(frames) * (1 - ChildHand::kShortBy)) : frames;
    // A second finger rests on the screen for a moment in the middle of the drag.
    std::optional<Vec2> secondFinger;
    if (hand_ && hand_->putsASecondFingerDown()) {
        Vec2 size = e.camera().screenSize();
        secondFinger = Vec2{static_cast<float>(hand_->uniform(0, size.x)), static_cast<float>(hand_->uniform(0, size.y))};
    }
    const engine::Rect view = e.camera().view();
    const long secondDown = moves / 3, secondUp = std::min(moves, secondDown + kSecondFingerFrames);
    for (long i = 1; i <= moves; ++i) {
        float t = smooth(static_cast<float>(i) / static_cast<float>(frames)), u = 1 - t;
        Vec2 p = from * (u * u) + control * (2 * u * t) + to * (t * t);
        // A child's finger stops at the screen's edge.
        if (hand_) p = {std::clamp(p.x, view.min.x, view.max.x), std::clamp(p.y, view.min.y, view.max.y)};
        std::optional<Vec2> downs = secondFinger && i == secondDown ? secondFinger : std::nullopt;
        bool lifts = secondFinger && i == secondUp;
        steps_.push_back([this, s = toScreen(p), downs, lifts] {
            engine_->input().fingerMove(kFinger, s);
            if (downs) engine_->input().fingerDown(kSecondFinger, *downs);
            if (lifts) engine_->input().fingerUp(kSecondFinger);
        });
    }
    if (!liftsEarly)
        for (int i = 0; i < kHoldFrames; ++i) steps_.push_back([] {});
    steps_.push_back([this, name] {
        // Dropped in its zone, the object no longer carries the drag component.
        engine::Object* o = engine_->scene().tryFind(name);
        engine::Component* drag = o ? o->getComponent<game::DragController>() : nullptr;
        bool landed = !drag || drag->removed();
        if (landed) ++tally().dragsLanded;
        noteOutcome(name, landed);
        engine_->input().fingerUp(kFinger);
    });
}

void Autoplay::queueTap(const Offer& offer, Vec2 world) {
    engine::Engine& e = *engine_;
    stepsAreAction_ = true;
    ++tally().tapsTried;
    const Vec2 screen = e.camera().worldToScreen(world), size = e.camera().screenSize();
    // A child's finger beside the screen's edge touches nothing.
    if (hand_ && (screen.x < 0 || screen.y < 0 || screen.x >= size.x || screen.y >= size.y)) {
        steps_.push_back([this, offer] { noteOutcome(offer.name, false); });
        return;
    }
    steps_.push_back([this, offer, world, screen] {
        // As the engine will route it: the topmost collider, unless an advert card takes the press.
        engine::Object* reached = engine_->overlays().covers(normalised(*engine_, world))
                                      ? nullptr
                                      : engine::Input::topmostAt(engine_->scene(), world);
        bool hit = reached && (reached->name() == offer.name || std::find(offer.together.begin(), offer.together.end(),
                                                                           reached->name()) != offer.together.end());
        if (hit) {
            ++tally().tapsHit;
            // The child's finger may have found another of the buttons offered with it.
            if (hand_) toTheBack(reached->name());
        }
        noteOutcome(offer.name, hit);
        engine_->input().fingerDown(kFinger, screen);
    });
    steps_.push_back([this] { engine_->input().fingerUp(kFinger); });
}

void Autoplay::queueScreenTap(Vec2 screen) {
    steps_.push_back([this, screen] { engine_->input().fingerDown(kFinger, screen); });
    steps_.push_back([this] { engine_->input().fingerUp(kFinger); });
}

// A tap where nothing takes a press: on no collider and no advert card.
void Autoplay::queueStrayTap() {
    engine::Engine& e = *engine_;
    Vec2 size = e.camera().screenSize();
    for (int attempt = 0; attempt < kStrayAttempts; ++attempt) {
        Vec2 screen{static_cast<float>(hand_->uniform(0, size.x)), static_cast<float>(hand_->uniform(0, size.y))};
        Vec2 world = e.camera().screenToWorld({screen.x, screen.y, 0}).xy();
        if (engine::Input::topmostAt(e.scene(), world) || e.overlays().covers({screen.x / size.x, screen.y / size.y}))
            continue;
        stepsAreAction_ = false;
        queueScreenTap(screen);
        return;
    }
}

// After each action the child waits a while, and now and then taps at nothing meanwhile.
void Autoplay::rest(double now) {
    stepsAreAction_ = false;
    if (!hand_) return;
    double pause = hand_->pause();
    restUntil_ = now + pause;
    if (hand_->straysDuringPause()) strayAt_ = now + hand_->uniform(0, pause);
}

void Autoplay::noteOutcome(const std::string& target, bool hit) {
    if (!hand_) return;
    misses_ = hit ? 0 : misses_ + 1;
    if (misses_ >= kChildMaxMisses)
        reportStuck(std::to_string(misses_) + " tries in a row missed, the last at \"" + target + "\"");
}

std::vector<SceneTally> Autoplay::tallies() const {
    std::vector<SceneTally> out = tallies_;
    if (!out.empty() && !out.back().left) out.back().end = engine_->time();
    return out;
}

nlohmann::ordered_json Autoplay::childStats() const {
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    for (const SceneTally& t : tallies())
        scenes.push_back({{"index", t.index},
                          {"script", t.script},
                          {"seconds", std::round((t.end - t.start) * 1000) / 1000},
                          {"left", t.left},
                          {"paused", std::round(t.paused * 1000) / 1000},
                          {"dragsTried", t.dragsTried},
                          {"dragsLanded", t.dragsLanded},
                          {"tapsTried", t.tapsTried},
                          {"tapsHit", t.tapsHit}});
    return {{"scatter", hand_ ? hand_->scatter() : 0.0}, {"scenes", scenes}};
}

void Autoplay::reportChildStats() const {
    if (!hand_) return;
    nlohmann::ordered_json stats = childStats();
    engine_->events().emit("childStats", stats);
    std::cerr << "[autoplay] childStats " << stats.dump() << '\n';
}

void Autoplay::reportStuck(std::string why) {
    std::ostringstream where;
    engine::Engine& e = *engine_;
    where << "autoplay stuck in scene " << e.scene().index() << " (" << e.scene().scriptName() << ") at "
          << std::round(e.time() * 100) / 100 << " s: " << why;
    stuck_ = where.str();
    e.events().emit("autoplay", [&] { return engine::EventFields{{"stuck", *stuck_}}; });
    std::cerr << "[autoplay] " << *stuck_ << '\n';
}

}  // namespace app
