// Pointer input as the backends report it (screen pixels, per finger) and
// as scripts read it. With multi-touch off, only the first finger that went
// down counts until it is lifted.
//
// The engine routes the pointer each frame: a press goes to the components
// of the object whose enabled collider is topmost under the pointer (highest
// sprite draw order, later object on ties); drag reaches them every frame
// while the pointer stays down; release reaches those not removed meanwhile.
// A press and release on the same object with a button is a tap. A card
// shown over the game (Overlays) takes the presses it covers.
//
// Keys reach the keyboard focus (engine/input/keys.h) on the next frame, after
// the pointer's changes; a full-screen card takes them too (Escape closes it
// once it can be closed).
//
// Trace: "press" {name} and "release" {name} for the object pressed, and the
// button's "tap" {name, operation} when a tap fires.
//
//   engine.input().fingerDown(0, {640, 360});  // a backend reports a finger
//   engine.input().fingerUp(0);
//   if (engine.input().pointerDown()) at = engine.input().pointerScreen();  // a script reads it
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/keys.h"

namespace engine {

class Engine;
class Scene;

// What the fingers do to the one pointer the scene sees.
enum class PointerChange { Down, Move, Up };

class Input {
public:
    // Backend side.
    void fingerDown(int finger, Vec2 screen);
    void fingerMove(int finger, Vec2 screen);
    void fingerUp(int finger);

    // While a sink is set, the pointer's changes go to it instead of the next
    // frame; it hands them on with apply() (the recorder of a window game
    // paces them one a frame, as a script replays them). Up has no position.
    using Sink = std::function<void(PointerChange, Vec2 screen)>;
    void divert(Sink sink) { sink_ = std::move(sink); }
    void apply(PointerChange change, Vec2 screen);

    // A key pressed (backend side); a key sink takes it instead, as divert() does.
    void keyDown(Key key);
    using KeySink = std::function<void(Key)>;
    void divertKeys(KeySink sink) { keySink_ = std::move(sink); }
    void applyKey(Key key) { keys_.push_back(key); }
    KeyboardFocus& focus() { return focus_; }
    // Whether Escape closes something now (a card that can be closed, a
    // dialog's cancel button); a window that is asked to quits otherwise.
    bool takesEscape(Engine& engine);

    // Script side.
    bool multiTouch() const { return multiTouch_; }
    void setMultiTouch(bool on) { multiTouch_ = on; }
    Vec2 pointerScreen() const { return position_; }
    bool pointerDown() const { return down_; }

    // Engine side: delivers this frame's pointer changes and drags.
    void route(Scene& scene, const class Camera& camera);
    // Object under a world point, as the router picks it; nullptr if none.
    static Object* topmostAt(Scene& scene, Vec2 world);
    // The object the finger holds; none once it is destroyed (the press then ends without a release).
    Object* held() const;
    void letGo();  // the scene is replaced: whatever was held is let go of, without a release, and the focus goes

private:
    struct Change { enum Kind { Down, Move, Up } kind; Vec2 position; };
    void push(Change change);
    bool multiTouch_ = true;
    std::optional<int> finger_;
    Vec2 position_{};
    bool down_ = false;
    std::vector<Change> pending_;
    std::vector<Key> keys_;
    KeyboardFocus focus_;
    ObjectRef held_;
    Sink sink_;
    KeySink keySink_;
    std::vector<ComponentRef<>> pressedComponents_;
};

}  // namespace engine
