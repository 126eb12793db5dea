// Base of every script component.
//
// Hooks, in the order the engine calls them:
//   awake()  once, when the object is created with its scene, before any start
//            of that scene (or at once, for a component added at run time);
//   start()  before the component's first frame;
//   update() every frame while the object is active;
//   onPointerDown/Drag/Up()  pointer on the object's topmost enabled collider.
//
// A component flagged for removal gets no more hooks and is deleted at the
// end of the frame.
#pragma once

#include <string_view>

namespace engine {

class Engine;
class Object;
class Scene;

class Component {
public:
    virtual ~Component() = default;

    // The registered type name ("Drag", "SelectFruits"), used in events and scene files.
    virtual std::string_view typeName() const = 0;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}

    Object& object() const { return *object_; }
    Scene& scene() const;
    Engine& engine() const;

    bool removed() const { return removed_; }

private:
    friend class Object;
    friend class Scene;
    friend class Engine;
    Object* object_ = nullptr;
    bool removed_ = false;
    bool awoken_ = false;
    bool started_ = false;
};

}  // namespace engine
