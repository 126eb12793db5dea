// Drag-and-drop: the component a stage adds to the one object the player may
// move by finger. The object follows the finger, shows its kind's hint while
// held, and the moment it enters its own drop zone it is handed to the stage
// script (the component removes itself); let go anywhere else it jumps back
// to where it was picked up.
//
//   fruit.addComponent<game::Drag>();   // the stage offers "apple2"
//
// What happens on press, drop and release depends on the object's tag or
// name, by the rules of the loaded scene's stage (StageConfig::drags,
// game/interaction/drag_rules.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/script/script.h"

namespace engine {
class ComponentRegistry;
class Object;
}  // namespace engine

namespace game {

// A notification without arguments that any number of listeners may follow.
class Notification {
public:
    void subscribe(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void raise() const {
        for (const auto& l : listeners_) l();
    }

private:
    std::vector<std::function<void()>> listeners_;
};

// Press, drag and release handling shared by Drag and TestDrag1.
class DragController : public engine::Script {
public:
    engine::Vec3 screenPoint{};  // its z is the depth at which the pointer becomes a world point
    engine::Vec3 offset{};       // object position minus the pointer's world point, at press
    Notification ActionDownEvent, ActionMoveEvent, ActionUpEvent;

    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    // The drop zone the object counts as dropped in, in the loaded scene; none
    // when no rule of that scene takes it.
    static std::optional<std::string> zoneFor(const engine::Object& object);

protected:
    // The class-wide press position of the concrete class.
    virtual engine::Vec2& pressPosition() = 0;
    virtual void beforePress() {}
    // Hands the dropped object to the stage: the operation, or (for the
    // classes that start them directly) the timed sequence it would begin.
    virtual void handOver(engine::Object& stage, std::string_view operation, std::string_view sequence) = 0;

private:
    engine::Vec3 pointerWorld() const;
    void press();
    void drag();
    void release();
};

class Drag : public DragController {
public:
    std::string_view typeName() const override { return "Drag"; }
    // Multi-touch goes off once, when the first Drag starts; nothing turns it on again.
    void start() override;

    // The (x, y) world position the most recently pressed object had at its press.
    static engine::Vec2 setPosOnUP;

protected:
    engine::Vec2& pressPosition() override { return setPosOnUP; }
    void handOver(engine::Object& stage, std::string_view operation, std::string_view sequence) override;
};

// The same rules as Drag; attached only by scene data. It turns multi-touch
// off at every press and begins the stage's sequences itself where Drag
// calls the operations that begin them.
class TestDrag1 : public DragController {
public:
    std::string_view typeName() const override { return "TestDrag1"; }

    static engine::Vec2 setPosOnUP;

protected:
    engine::Vec2& pressPosition() override { return setPosOnUP; }
    void beforePress() override;
    void handOver(engine::Object& stage, std::string_view operation, std::string_view sequence) override;
};

void registerDrag(engine::ComponentRegistry& registry);

}  // namespace game
