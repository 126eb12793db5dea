// The keyboard, for players who cannot or do not want to tap: the arrow
// keys and Tab move a focus over the tap buttons a finger could reach now,
// Enter and Space tap the focused one, and Escape (the back key) taps the
// reachable button that closes what is open (a ButtonDef with `cancel`).
// A button is reachable when it is enabled, active, shown (a sprite that is
// not transparent, or none) and the topmost object at some point of its
// enabled collider, so a dialog over the scene keeps the focus to its own
// buttons. A press of the pointer hides the focus again.
//
//   input.keyDown(Key::Tab);                 // backend side, delivered on the next frame
//   if (Object* f = input.focus().focused(scene)) drawRingAround(*f);
//
// Trace: a key tap is the button's "tap" {name, operation}, without "press"
// or "release".
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Scene;

enum class Key { Left, Right, Up, Down, Tab, ShiftTab, Enter, Space, Escape };

// "left", "right", "up", "down", "tab", "shift-tab", "enter", "space", "escape".
std::string_view keyName(Key key);
std::optional<Key> keyNamed(std::string_view name);

// Tap buttons a press could reach now, in reading order (top row first, left
// to right), the buttons that close (`cancel`) last.
std::vector<Object*> reachableButtons(Scene& scene);
// A point of the object's enabled collider where it is the topmost object; none when covered.
std::optional<Vec2> reachablePoint(Scene& scene, Object& object);

class KeyboardFocus {
public:
    // Moves the focus or taps, as the key says.
    void key(Scene& scene, Key key);
    // The focused button while it is still reachable; nullptr when none is.
    Object* focused(Scene& scene);
    void clear() { focused_ = {}; }
    // Whether Escape would tap a button now (otherwise the window may take it).
    static bool cancelReachable(Scene& scene);

private:
    void moveBy(Scene& scene, const std::vector<Object*>& buttons, Object& from, Key key);
    ObjectRef focused_;  // finds nothing once the button has gone
};

}  // namespace engine
