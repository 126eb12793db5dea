/*
 * Turns a tap into an event, an optional sound and a call of a named script operation, in that
 * order. The sound's object and the receiver are looked up by name in the owner's scene at each
 * tap, not held between taps. A disabled button does none of this.
 */
#include "engine/input/button.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/media/sound.h"
#include "engine/script/script.h"

namespace engine {

Button::Button(Object& owner, ButtonDef def) : owner_(&owner), def_(std::move(def)) {}

void Button::setEnabled(bool on) {
    def_.enabled = on;
    // Emitted on each call, even when the state does not change.
    owner_->engine().events().emit("button", [&] { return EventFields{{"name", owner_->name()}, {"enabled", on}}; });
}

void Button::tap() {
    if (!def_.enabled) return;
    Engine& engine = owner_->engine();
    engine.events().emit("tap", [&] { return EventFields{{"name", owner_->name()}, {"operation", def_.onTap}}; });
    if (!def_.sound.empty()) {
        // A missing sound throws inside its own guard, apart from the operation's.
        engine.guard(owner_->name() + ".tap", [&] {
            SoundSource* sound = owner_->scene().find(def_.sound).sound();
            if (!sound) throw std::runtime_error("\"" + def_.sound + "\" has no sound");
            sound->play();
        });
    }
    // With no target named, the operation goes to the object that the scene's scriptName() names.
    const std::string& receiver = def_.target.empty() ? owner_->scene().scriptName() : def_.target;
    engine.guard(owner_->name() + ".tap", [&] {
        Object& target = owner_->scene().find(receiver);
        Script* script = scriptWithOperation(target, def_.onTap);
        if (!script) throw std::runtime_error("\"" + receiver + "\" has no operation \"" + def_.onTap + "\"");
        if (def_.arg)
            script->call(def_.onTap, *def_.arg);
        else
            script->call(def_.onTap);
    });
}

}  // namespace engine
