#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->engine(); }

}  // namespace engine
