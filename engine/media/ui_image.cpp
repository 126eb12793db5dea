/*
 * Keeps a UI image's enabled flag and emits an "image" event on each setEnabled() call, even when
 * the value is unchanged.
 */
#include "engine/media/ui_image.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

UiImage::UiImage(Object& owner, std::string image, bool enabled)
    : owner_(&owner), image_(std::move(image)), enabled_(enabled) {}

void UiImage::setEnabled(bool on) {
    enabled_ = on;
    owner_->engine().events().emit("image", [&] { return EventFields{{"name", owner_->name()}, {"enabled", on}}; });
}

}  // namespace engine
