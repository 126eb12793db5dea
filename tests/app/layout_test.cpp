// Every built scene (from the scene list, so a new scene is covered as soon as
// it is listed), played by the autoplay player to its end: nothing the player
// can tap or drag, and no hint, reaches under the top banner; whatever a child
// must reach (what can be pressed, the zone a drag goes to) lies wholly on
// screen, and its collider within the backdrops that cover the view; a held
// object is drawn above any dialogue bubble; whatever is parked outside the
// view when the scene starts or ends is wholly outside it; and a thing shown
// in two guises (the fruit fallen into the tank and the same fruit floating in
// rows) is never drawn twice over.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay/autoplay.h"
#include "engine/input/button.h"
#include "engine/input/collider.h"
#include "engine/media/overlay.h"
#include "engine/media/particles.h"
#include "tests/game/scene_list.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::Stage;

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string where(const engine::Rect& r) {
    std::ostringstream out;
    out << '[' << r.min.x << ", " << r.min.y << "] to [" << r.max.x << ", " << r.max.y << ']';
    return out.str();
}

bool drawn(const engine::Object& o) { return o.activeInHierarchy() && o.sprite() && o.sprite()->drawnAlpha() > 0; }

float shown(engine::Scene& scene, const std::string& name) {
    engine::Object* o = scene.tryFind(name);
    return o && o->activeInHierarchy() && o->sprite() ? o->sprite()->drawnAlpha() : 0;
}

bool within(const engine::Rect& inner, const engine::Rect& outer) {
    return outer.min.x <= inner.min.x && inner.max.x <= outer.max.x && outer.min.y <= inner.min.y &&
           inner.max.y <= outer.max.y;
}

bool isHint(const engine::Object& o) { return o.name().starts_with("indication"); }

// What can be pressed now (an enabled button, an offered drag) or a shown hint, under the banner.
std::vector<std::string> underTheBanner(engine::Engine& e) {
    engine::Rect view = e.camera().view();
    engine::Rect banner{{view.min.x, view.max.y - engine::kTopStripWorldHeight}, view.max};
    std::vector<std::string> out;
    for (engine::Object* o : e.scene().objects()) {
        if (!o->activeInHierarchy()) continue;
        const engine::BoxCollider* c = o->collider();
        bool pressable = c && c->enabled() &&
                         ((o->button() && o->button()->enabled()) || o->getComponent<game::DragController>());
        if (pressable && overlaps(c->worldBounds(), banner))
            out.push_back(o->name() + " can be pressed at " + where(c->worldBounds()));
        if (isHint(*o) && drawn(*o) && overlaps(o->sprite()->bounds(), banner))
            out.push_back(o->name() + " is shown at " + where(o->sprite()->bounds()));
    }
    return out;
}

// The grown-up check's and the parents' corner's backdrops cover the view and
// this much more each way.
constexpr float kBackdropReach = 0.5f;

// What a child must see to reach it, not wholly on screen: the drawn art of
// what can be pressed, and of the drop zone where what can be dragged goes.
// (A collider or a zone may reach past the edge where it is larger than its
// art, so that a small finger finds it; what is drawn may not. Nor may a
// collider reach beyond the backdrops, where a press or the keyboard would
// find it behind them.)
std::vector<std::string> outOfReach(engine::Engine& e) {
    engine::Rect view = e.camera().view();
    const engine::Rect backdrop{view.min - engine::Vec2{kBackdropReach, kBackdropReach},
                                view.max + engine::Vec2{kBackdropReach, kBackdropReach}};
    std::vector<std::string> out;
    auto check = [&](const engine::Object& o, const std::string& what) {
        if (drawn(o) && !within(o.sprite()->bounds(), view))
            out.push_back(what + " is drawn at " + where(o.sprite()->bounds()) + ", not wholly in the view");
    };
    for (engine::Object* o : e.scene().objects()) {
        const engine::BoxCollider* c = o->collider();
        if (!o->activeInHierarchy() || !c || !c->enabled()) continue;
        const bool drag = o->getComponent<game::DragController>() != nullptr;
        if (!drag && !(o->button() && o->button()->enabled())) continue;
        check(*o, o->name() + ", which can be pressed,");
        if (!within(c->worldBounds(), backdrop))
            out.push_back(o->name() + "'s collider reaches " + where(c->worldBounds()) +
                          ", beyond the backdrops that cover the view");
        if (!drag) continue;
        std::optional<std::string> zone = game::DragController::zoneFor(*o);
        if (engine::Object* z = zone ? e.scene().tryFind(*zone) : nullptr) check(*z, *zone + ", where " + o->name() + " goes,");
    }
    return out;
}

// Things a scene shows in two guises, one giving way to the other: the loose
// ones and the one view that gathers them. Together they are never drawn at
// more than the opacity of one.
struct Guises {
    int scene;
    std::vector<std::string> loose;
    std::vector<std::string> gathered;  // the stage's layer and the view drawn for it
};

const std::vector<Guises> kGuises{
    {2, {"apple1", "apple2", "apple3", "apple4"}, {"layerApple", "appleRow"}},
    {2, {"orange1", "orange2", "orange3", "orange4"}, {"layerOrange", "orangeRow"}},
    {2, {"strawbery1", "strawbery2", "strawbery3", "strawbery4"}, {"layerStrawbery", "strawberyRow"}},
};

std::vector<std::string> drawnTwice(engine::Engine& e) {
    std::vector<std::string> out;
    for (const Guises& g : kGuises) {
        if (g.scene != e.scene().index()) continue;
        float gathered = 0;
        for (const std::string& name : g.gathered) gathered += shown(e.scene(), name);
        for (const std::string& loose : g.loose) {
            float both = shown(e.scene(), loose) + gathered;
            if (both > 1.02f)
                out.push_back(loose + " and its row are both drawn (opacities adding up to " + std::to_string(both) + ")");
        }
    }
    return out;
}

// A dialogue bubble drawn above the object the finger holds.
std::vector<std::string> overTheHeld(engine::Engine& e, const std::string& held) {
    std::vector<std::string> out;
    engine::Object* h = e.scene().tryFind(held);
    if (!h || !h->sprite() || !h->getComponent<game::DragController>()) return out;
    for (engine::Object* o : e.scene().objects())
        if (o->name().starts_with("msgDialouge") && drawn(*o) && o->sprite()->order() >= h->sprite()->order())
            out.push_back(o->name() + " (order " + std::to_string(o->sprite()->order()) + ") is drawn over the held " +
                          held + " (order " + std::to_string(h->sprite()->order()) + ")");
    return out;
}

// Dialogue bubbles drawn over something with a button or on offer for
// dragging, by that thing's name. A bubble speaks beside what the child is to
// use, never over it, even as it slides out; the test keeps those the scene
// puts to use at some moment (a button that is never on is scenery).
void bubblesOver(engine::Engine& e, std::map<std::string, std::string>& over) {
    for (engine::Object* bubble : e.scene().objects()) {
        if (!bubble->name().starts_with("msgDialouge") || !drawn(*bubble)) continue;
        for (engine::Object* o : e.scene().objects()) {
            if (o == bubble || !drawn(*o) || !(o->button() || o->getComponent<game::DragController>())) continue;
            if (overlaps(bubble->sprite()->bounds(), o->sprite()->bounds()))
                over.try_emplace(o->name(), bubble->name() + " at " + where(bubble->sprite()->bounds()) + " is drawn over " +
                                                o->name() + " at " + where(o->sprite()->bounds()));
        }
    }
}

void noteUsed(engine::Engine& e, std::set<std::string>& used) {
    for (engine::Object* o : e.scene().objects())
        if ((o->button() && o->button()->enabled()) || o->getComponent<game::DragController>()) used.insert(o->name());
}

// Particle emitters that give birth under the banner: a celebration starts
// where the child sees it, not behind the advert strip (its particles may fly
// up past it).
std::vector<std::string> bornUnderTheBanner(engine::Engine& e) {
    engine::Rect view = e.camera().view();
    const float bannerBottom = view.max.y - engine::kTopStripWorldHeight;
    std::vector<std::string> out;
    for (engine::Object* o : e.scene().objects()) {
        const engine::Particles* p = o->particles();
        if (!p || !p->playing() || !o->activeInHierarchy()) continue;
        const float top = o->position().y + p->def().area.y / 2;
        if (top > bannerBottom)
            out.push_back(o->name() + " gives birth up to y = " + std::to_string(top) + ", under the banner (from y = " +
                          std::to_string(bannerBottom) + ")");
    }
    return out;
}

// Drawn sprites whose centre is outside the view but that show a part inside it.
std::vector<std::string> halfParked(engine::Engine& e) {
    engine::Rect view = e.camera().view();
    std::vector<std::string> out;
    for (engine::Object* o : e.scene().objects()) {
        if (!drawn(*o)) continue;
        engine::Rect r = o->sprite()->bounds();
        if (!view.containsStrict(r.centre()) && overlaps(r, view))
            out.push_back(o->name() + " is parked at " + where(r) + ", partly inside the view " + where(view));
    }
    return out;
}

class Layout : public testing::TestWithParam<int> {};

TEST_P(Layout, NothingPressableUnderTheBannerAndParkedThingsWhollyOutOfView) {
    const int index = GetParam();
    Stage s(index);
    ASSERT_TRUE(s.loaded);
    // Two passes: in the closing scene the player then plays it (the door, the celebration, home).
    app::Autoplay player(s.h.engine(), 2);
    for (const auto& fault : halfParked(s.h.engine())) ADD_FAILURE() << "at the start: " << fault;
    std::vector<std::string> seen, parked;
    std::map<std::string, std::string> bubbleOver;
    std::set<std::string> used;
    // A player that has finished (the closing scene, a next scene not built) taps no more;
    // the scene's own choreography still plays on for a while.
    long lastFrame = 200 * 60;
    std::string held;
    for (long f = 0; f < lastFrame; ++f) {
        player.beforeStep();
        std::size_t mark = s.h.mark();
        s.h.step();
        for (const auto& ev : s.h.find("press", {}, mark)) held = ev.fields["name"].get<std::string>();
        if (!s.h.find("release", {}, mark).empty()) held.clear();
        if (s.h.scene().index() != index) break;
        // Where the scene's last frame leaves what it parked.
        parked = halfParked(s.h.engine());
        if (player.stuck()) break;
        if (player.finished() && lastFrame == 200 * 60) lastFrame = f + 20 * 60;
        std::vector<std::string> faults = underTheBanner(s.h.engine());
        for (auto& fault : outOfReach(s.h.engine())) faults.push_back(std::move(fault));
        for (auto& fault : drawnTwice(s.h.engine())) faults.push_back(std::move(fault));
        for (auto& fault : bornUnderTheBanner(s.h.engine())) faults.push_back(std::move(fault));
        bubblesOver(s.h.engine(), bubbleOver);
        noteUsed(s.h.engine(), used);
        if (!held.empty())
            for (auto& fault : overTheHeld(s.h.engine(), held)) faults.push_back(std::move(fault));
        for (const auto& fault : faults) {
            std::string name = fault.substr(0, fault.find(' '));
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
            seen.push_back(name);
            ADD_FAILURE() << "at " << s.since() << " s: " << fault;
        }
    }
    for (const auto& fault : parked) ADD_FAILURE() << "at the end: " << fault;
    for (const auto& [name, fault] : bubbleOver)
        if (used.contains(name)) ADD_FAILURE() << fault;
    EXPECT_FALSE(player.stuck()) << player.stuck().value_or("");
}

INSTANTIATE_TEST_SUITE_P(BuiltScenes, Layout, testing::ValuesIn(stagetest::builtScenes()),
                         [](const testing::TestParamInfo<int>& i) { return "scene" + std::to_string(i.param); });

}  // namespace
