#include "app/autoplay/autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <sstream>

#include "backends/headless/pointer.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/interaction/drag.h"

namespace app {

namespace {

using engine::Vec2;

constexpr int kFinger = 0;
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
    auto usable = [&](Vec2 p) { return headless::reaches(e.scene(), o, p) && !e.overlays().covers(normalised(e, p)); };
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

void Autoplay::beforeStep() {
    if (stuck_ || finished_ || !engine_->hasScene()) return;
    engine::Engine& e = *engine_;
    // The run's clock: the player waits out an advert's close button while the game stands still.
    const double now = e.runTime();
    if (e.scene().index() != lastScene_) {
        lastScene_ = e.scene().index();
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
        return;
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
    if (now - seenSince_ + 1e-9 < kReaction) return;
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
        else if (o.button() && o.button()->enabled() && visible(o) && pressPoint(e, o))
            buttons.push_back(&o);
    });
    if (drag) return Offer{drag->name(), Offer::Kind::Drag};
    if (buttons.empty()) return std::nullopt;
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
    return Offer{(*first)->name(), Offer::Kind::Tap};
}

// A button's place in the order, drawn when it is first seen offered with others.
std::uint64_t Autoplay::rankOf(const std::string& button) {
    auto [it, fresh] = ranks_.try_emplace(button, 0);
    if (fresh) it->second = order_();
    return it->second;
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
        queueScreenTap({centre.x * size.x, centre.y * size.y});
        return;
    }
    engine::Object& o = e.scene().find(offer.name);
    std::optional<Vec2> at = pressPoint(e, o);
    if (!at) return;
    if (offer.kind == Offer::Kind::Tap) {
        queueScreenTap(e.camera().worldToScreen(*at));
        // A button that stays offered after its tap waits until the others have had theirs.
        if (auto it = ranks_.find(offer.name); it != ranks_.end()) {
            std::uint64_t last = 0;
            for (const auto& [name, rank] : ranks_) last = std::max(last, rank);
            it->second = last + 1;
        }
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
    engine::Object& zone = e.scene().find(*game::DragController::zoneFor(o));
    Vec2 target = zone.sprite() ? zone.sprite()->bounds().centre() : zone.position().xy();
    queueDrag(o, *at, target);
}

void Autoplay::queueDrag(engine::Object& object, Vec2 from, Vec2 zoneCentre) {
    engine::Engine& e = *engine_;
    // The finger carries the object by the point it holds, so it aims that
    // point where the object's centre should land.
    Vec2 to = zoneCentre - (object.position().xy() - from);
    Vec2 d = to - from;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    double seconds = std::clamp(static_cast<double>(length / kFingerSpeed), kMinDrag, kMaxDrag);
    long frames = std::lround(seconds * 60);
    // A gentle arc, as a hand swings, bowed upwards.
    Vec2 normal = length > 0 ? Vec2{-d.y / length, d.x / length} : Vec2{0, 1};
    if (normal.y < 0) normal = normal * -1;
    Vec2 control = from + d * 0.5f + normal * (0.2f * length);
    auto toScreen = [&e](Vec2 w) { return e.camera().worldToScreen(w); };
    steps_.push_back([this, s = toScreen(from)] { engine_->input().fingerDown(kFinger, s); });
    for (long i = 1; i <= frames; ++i) {
        float t = smooth(static_cast<float>(i) / static_cast<float>(frames)), u = 1 - t;
        Vec2 p = from * (u * u) + control * (2 * u * t) + to * (t * t);
        steps_.push_back([this, s = toScreen(p)] { engine_->input().fingerMove(kFinger, s); });
    }
    for (int i = 0; i < kHoldFrames; ++i) steps_.push_back([] {});
    steps_.push_back([this] { engine_->input().fingerUp(kFinger); });
}

void Autoplay::queueScreenTap(Vec2 screen) {
    steps_.push_back([this, screen] { engine_->input().fingerDown(kFinger, screen); });
    steps_.push_back([this] { engine_->input().fingerUp(kFinger); });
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
