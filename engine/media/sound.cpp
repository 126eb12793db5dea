#include "engine/media/sound.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

SoundSource::SoundSource(Object& owner, SoundDef def) : owner_(&owner), def_(std::move(def)) {
    if (def_.playOnCreate) play();
}

void SoundSource::play() {
    playing_ = true;
    Engine& engine = owner_->engine();
    engine.events().emit("sound", [this] {
        return EventFields{{"name", owner_->name()}, {"action", "play"}, {"clip", def_.clip}, {"loop", def_.loop}};
    });
    engine.sounds().send({SoundCommand::Action::Play, owner_->name(), def_});
}

void SoundSource::stop() {
    playing_ = false;
    Engine& engine = owner_->engine();
    engine.events().emit("sound", [this] { return EventFields{{"name", owner_->name()}, {"action", "stop"}}; });
    engine.sounds().send({SoundCommand::Action::Stop, owner_->name(), def_});
}

}  // namespace engine
