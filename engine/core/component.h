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

#include "engine/core/handle.h"

namespace engine {

class Engine;
class Object;
class Scene;

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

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

    HandleId handle() const { return handle_; }

private:
    friend class Object;
    friend class Scene;
    friend class Engine;
    HandleId handle_;
    Object* object_ = nullptr;
    bool removed_ = false;
    bool awoken_ = false;
    bool started_ = false;
};

// The live component a handle names; nullptr once it has been deleted.
Component* componentWithHandle(HandleId id);

// A handle to a component that may go away (removed, or its object deleted):
// get() finds it until it is deleted, then nullptr.
template <class T = Component>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T& c) : id_(c.handle()) {}  // NOLINT: a component stands for a handle to it

    [[nodiscard]] T* get() const { return static_cast<T*>(componentWithHandle(id_)); }
    friend bool operator==(ComponentRef, ComponentRef) = default;

private:
    HandleId id_;
};

}  // namespace engine
