/*
 * Ties each component's handle to its lifetime: construction enters it in one shared table and
 * destruction takes it out, so a stale handle looks up as nullptr.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

HandleTable<Component>& liveComponents() {
    static HandleTable<Component> table;
    return table;
}

}  // namespace

Component::Component() : handle_(liveComponents().add(this)) {}
Component::~Component() { liveComponents().remove(handle_); }

Component* componentWithHandle(HandleId id) { return liveComponents().get(id); }

// object_ starts null, so neither accessor may be used in a component's constructor.
Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->engine(); }

}  // namespace engine
