#include "engine/media/sound.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

SoundSource::SoundSource(Object& owner, SoundDef def) : owner_(&owner), def_(std::move(def)) {
    if (def_.playOnCreate) play();
}

void SoundSource::play() {
    playing_ = true;
    owner_->engine().events().emit(
        "sound", {{"name", owner_->name()}, {"action", "play"}, {"clip", def_.clip}, {"loop", def_.loop}});
}

void SoundSource::stop() {
    playing_ = false;
    owner_->engine().events().emit("sound", {{"name", owner_->name()}, {"action", "stop"}});
}

}  // namespace engine
