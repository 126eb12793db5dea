/*
 * Turns key presses into taps on the scene's buttons. Each key works out afresh which buttons a
 * press could hit, so no layout is kept between keys; the only state is the focused object, tested
 * again when it is read. Escape ignores the focus and goes to the front cancel button, Enter and
 * Space tap the focused one, and the other keys move the focus.
 */
#include "engine/input/keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace engine {

namespace {

constexpr std::array<std::pair<Key, std::string_view>, 9> kNames = {{
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Tab, "tab"},
    {Key::ShiftTab, "shift-tab"},
    {Key::Enter, "enter"},
    {Key::Space, "space"},
    {Key::Escape, "escape"},
}};

constexpr int kGrid = 7;
// Buttons whose centres lie closer than this in height read as one row.
constexpr float kRowHeight = 0.35f;

int drawOrder(Object& o) { return o.sprite() ? o.sprite()->order() : 0; }

Vec2 centre(Object& o) { return o.collider()->worldBounds().centre(); }

bool shown(Object& o) {
    const Sprite* s = o.sprite();
    return !s || s->colour().a > 0;
}

// The cheap tests, without asking what lies on top. Passing also means there is a collider, which
// centre() and reachablePoint() use unchecked.
bool tappable(Object& o) {
    return o.button() && o.button()->enabled() && o.collider() && o.collider()->enabled() && o.activeInHierarchy() &&
           shown(o);
}

// The reachable button with `cancel` that is drawn on top (the dialog in front).
Object* cancelButton(Scene& scene) {
    Object* best = nullptr;
    for (Object* o : reachableButtons(scene))
        if (o->button()->def().cancel && (!best || drawOrder(*o) >= drawOrder(*best))) best = o;
    return best;
}

}  // namespace

std::string_view keyName(Key key) {
    for (auto [k, name] : kNames)
        if (k == key) return name;
    return "key";
}

std::optional<Key> keyNamed(std::string_view name) {
    for (auto [k, n] : kNames)
        if (n == name) return k;
    return std::nullopt;
}

std::optional<Vec2> reachablePoint(Scene& scene, Object& object) {
    Rect r = object.collider()->worldBounds();
    if (r.size().x <= 0 || r.size().y <= 0) return std::nullopt;
    auto reaches = [&](Vec2 p) { return Input::topmostAt(scene, p) == &object; };
    if (reaches(r.centre())) return r.centre();
    // The centre may be covered while an edge still shows, so the middles of a 7 by 7 grid are
    // tried: across a box 0.7 wide, at 0.05, 0.15 and so on to 0.65.
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            Vec2 p{r.min.x + r.size().x * (i + 0.5f) / kGrid, r.min.y + r.size().y * (j + 0.5f) / kGrid};
            if (reaches(p)) return p;
        }
    return std::nullopt;
}

std::vector<Object*> reachableButtons(Scene& scene) {
    std::vector<Object*> found;
    scene.visitObjects([&](Object& o) {
        if (tappable(o)) found.push_back(&o);
    });
    // Each test walks the scene itself, up to 50 times for a covered button (the centre and 49
    // grid points), hence the cheap tests first.
    std::erase_if(found, [&](Object* o) { return !reachablePoint(scene, *o); });
    // Rows from the top, each read left to right.
    std::stable_sort(found.begin(), found.end(), [](Object* a, Object* b) { return centre(*a).y > centre(*b).y; });
    std::vector<std::pair<int, Object*>> rows;
    float rowTop = 0;
    int row = -1;
    for (Object* o : found) {
        // Measured from the row's first button, not the previous one: heights 2.0, 1.8 and 1.6
        // give rows {2.0, 1.8} and {1.6}, as 0.4 exceeds 0.35. Row numbers give the sort below a
        // consistent order, which comparing heights with a tolerance would not.
        if (row < 0 || rowTop - centre(*o).y > kRowHeight) {
            ++row;
            rowTop = centre(*o).y;
        }
        rows.emplace_back(row, o);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : centre(*a.second).x < centre(*b.second).x;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) found[i] = rows[i].second;
    // What closes a dialog comes after what it offers.
    std::stable_partition(found.begin(), found.end(), [](Object* o) { return !o->button()->def().cancel; });
    return found;
}

Object* KeyboardFocus::focused(Scene& scene) {
    Object* o = focused_.get();
    if (!o || o->destroyed() || !tappable(*o) || !reachablePoint(scene, *o)) {
        // Forgotten for good: a button found covered here does not regain the focus when
        // uncovered.
        focused_ = {};
        return nullptr;
    }
    return o;
}

bool KeyboardFocus::cancelReachable(Scene& scene) { return cancelButton(scene) != nullptr; }

void KeyboardFocus::key(Scene& scene, Key key) {
    if (key == Key::Escape) {
        if (Object* cancel = cancelButton(scene)) {
            focused_ = {};
            cancel->button()->tap();
        }
        return;
    }
    std::vector<Object*> buttons = reachableButtons(scene);
    if (buttons.empty()) {
        focused_ = {};
        return;
    }
    // Passes the same tests as the list, so a focused button is in it, as moveBy() needs.
    Object* current = focused(scene);
    if (!current) {
        // The first key only shows where the focus is.
        focused_ = buttons.front();
        return;
    }
    if (key == Key::Enter || key == Key::Space) {
        current->button()->tap();
        return;
    }
    moveBy(scene, buttons, *current, key);
}

void KeyboardFocus::moveBy(Scene&, const std::vector<Object*>& buttons, Object& current, Key key) {
    auto at = std::find(buttons.begin(), buttons.end(), &current);
    std::size_t index = static_cast<std::size_t>(at - buttons.begin());
    if (key == Key::Tab || key == Key::ShiftTab) {
        std::size_t n = buttons.size();
        // Adding n before taking 1 keeps the unsigned index from wrapping below zero: from 0 of 4,
        // ShiftTab goes to 3.
        focused_ = buttons[key == Key::Tab ? (index + 1) % n : (index + n - 1) % n];
        return;
    }
    // The nearest button that way, straying sideways counting double.
    Vec2 way = key == Key::Left ? Vec2{-1, 0} : key == Key::Right ? Vec2{1, 0} : key == Key::Up ? Vec2{0, 1} : Vec2{0, -1};
    Vec2 from = centre(current);
    Object* best = nullptr;
    float bestScore = 0;
    for (Object* o : buttons) {
        Vec2 d = centre(*o) - from;
        float along = d.x * way.x + d.y * way.y;
        if (o == &current || along <= 0.05f) continue;
        float across = std::abs(d.x * way.y - d.y * way.x);
        // For Right from (0, 0), a button at (2, 0) scores 2 and one at (1, 1) scores 1 + 2 = 3,
        // so the one straight ahead wins though it is farther.
        float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    // With nothing that way the focus stays; arrows do not wrap round as Tab does.
    if (best) focused_ = best;
}

}  // namespace engine
