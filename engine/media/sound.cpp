/*
 * Turns play and stop on a source into a "sound" event followed by a SoundCommand for the
 * listeners. playing_ only records what was last asked, or that finished() was called.
 */
#include "engine/media/sound.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

namespace {
// Indexed by the enum's value, so the order must match SoundCategory.
constexpr std::array<std::string_view, kSoundCategories> kCategoryNames = {"music", "voice", "effects", "interface"};
}

std::string_view categoryName(SoundCategory category) { return kCategoryNames[std::size_t(category)]; }

std::optional<SoundCategory> categoryNamed(std::string_view name) {
    for (SoundCategory c : kEverySoundCategory)
        if (categoryName(c) == name) return c;
    return std::nullopt;
}

SoundSource::SoundSource(Object& owner, SoundDef def) : owner_(&owner), def_(std::move(def)) {
    static std::uint64_t made = 0;
    // Set before play() below, which sends it. Counting starts at 1, so no source gets
    // SoundCommand's default of 0.
    serial_ = ++made;
    if (def_.playOnCreate) play();
}

void SoundSource::play() {
    playing_ = true;
    Engine& engine = owner_->engine();
    engine.events().emit("sound", [this] {
        return EventFields{{"name", owner_->name()}, {"action", "play"}, {"clip", def_.clip}, {"loop", def_.loop}};
    });
    engine.sounds().send({SoundCommand::Action::Play, owner_->name(), def_, serial_});
}

void SoundSource::stop() {
    // The event and command go out even if nothing was playing.
    playing_ = false;
    Engine& engine = owner_->engine();
    engine.events().emit("sound", [this] { return EventFields{{"name", owner_->name()}, {"action", "stop"}}; });
    engine.sounds().send({SoundCommand::Action::Stop, owner_->name(), def_, serial_});
}

}  // namespace engine
