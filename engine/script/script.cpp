/*
 * Keeps a script's callable names in two tables, one for operations and one for sequence
 * factories, and runs them on request. A call looks in the operations first, then in the
 * sequences; an operation runs inside guarded(), while a sequence is built there and then handed
 * to the scheduler, which resumes it over later frames. The helpers look up their objects by name
 * on each call, then act on a part of the object or pass it to an engine service. A failed lookup
 * throws, so the rest of the calling operation is skipped.
 */
#include "engine/script/script.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// An object the scene has but without the part an operation needs is the
// same kind of scene-data fault as a missing object.
template <class Part>
Part& need(Part* part, const Object& o, std::string_view kind) {
    // For an object named "Cup" without a sound part, this throws: object "Cup" has no sound.
    if (!part) throw std::runtime_error("object \"" + o.name() + "\" has no " + std::string(kind));
    return *part;
}

}  // namespace

// Assigning a whole Entry means a name has one form at a time: exposing it again replaces the
// earlier callable, including one that took an integer.
void Script::expose(std::string name, Operation op) { operations_[std::move(name)] = Entry{std::move(op), {}}; }

void Script::exposeInt(std::string name, IntOperation op) { operations_[std::move(name)] = Entry{{}, std::move(op)}; }

// Stores the factory, not a running sequence, so each start gets a fresh coroutine. A name that is
// also an operation is hidden from call(), though startSequence() still finds it.
void Script::exposeSequence(std::string name, std::function<Sequence()> body) {
    sequences_[std::move(name)] = std::move(body);
}

bool Script::hasOperation(std::string_view name) const {
    return operations_.find(name) != operations_.end() || sequences_.find(name) != sequences_.end();
}

bool Script::takesInt(std::string_view name) const {
    auto it = operations_.find(name);
    return it != operations_.end() && it->second.withInt;
}

// Does nothing once the script is removed. Unknown names are reported as errors instead of thrown.
void Script::call(std::string_view name) {
    if (removed()) return;
    auto it = operations_.find(name);
    if (it != operations_.end()) {
        // An operation exposed with an integer has no plain form, so it is reported and not run
        // with a made-up argument.
        if (!it->second.plain) {
            engine().reportError(std::string(typeName()) + "." + std::string(name) + " needs an integer argument");
            return;
        }
        Operation op = it->second.plain;  // the operation may re-register itself
        guarded(name, op);
        return;
    }
    if (sequences_.find(name) != sequences_.end()) {
        startSequence(name);
        return;
    }
    engine().reportError(std::string(typeName()) + " has no operation \"" + std::string(name) + "\"");
}

// The argument is used only if the name has an integer form. Otherwise it is dropped and the plain
// lookup takes over, so a caller that always passes a number can still reach plain operations and
// sequences.
void Script::call(std::string_view name, int arg) {
    if (removed()) return;
    auto it = operations_.find(name);
    if (it != operations_.end() && it->second.withInt) {
        // Copied for the same reason as the plain form: exposing the name again from inside would
        // destroy the callable while it runs.
        IntOperation op = it->second.withInt;
        guarded(name, [&] { op(arg); });
        return;
    }
    call(name);
}

// The name is not checked here. It is copied into a string because the view may not outlive the
// delay.
void Script::invoke(std::string_view name, double seconds) {
    engine().scheduler().delayCall(*this, std::string(name), seconds);
}

// Calling the factory of a coroutine only creates it suspended; its first statements run inside
// the scheduler's start(). The guard here therefore covers faults in making the sequence, and a
// failure returns a default handle with nothing started.
SequenceHandle Script::startSequence(std::string_view name) {
    auto it = sequences_.find(name);
    if (it == sequences_.end()) {
        engine().reportError(std::string(typeName()) + " has no sequence \"" + std::string(name) + "\"");
        return {};
    }
    Sequence seq;
    auto body = it->second;
    if (!guarded(name, [&] { seq = body(); })) return {};
    return engine().scheduler().start(*this, std::string(name), std::move(seq));
}

// Bypasses the table: the name need not be registered and serves as the label that stopSequences()
// matches.
SequenceHandle Script::startSequence(std::string name, Sequence seq) {
    return engine().scheduler().start(*this, std::move(name), std::move(seq));
}

void Script::stopSequences(std::string_view name) { engine().scheduler().stop(*this, name); }

Object& Script::find(std::string_view name) const { return scene().find(name); }

std::vector<Object*> Script::findWithTag(std::string_view tag) const { return scene().findWithTag(tag); }

void Script::playSound(std::string_view name) {
    Object& o = find(name);
    need(o.sound(), o, "sound").play();
}

void Script::stopSound(std::string_view name) {
    Object& o = find(name);
    need(o.sound(), o, "sound").stop();
}

void Script::playParticles(std::string_view name) {
    Object& o = find(name);
    need(o.particles(), o, "particles").play();
}

void Script::stopParticles(std::string_view name) {
    Object& o = find(name);
    need(o.particles(), o, "particles").stop();
}

void Script::playAnimation(std::string_view name) {
    Object& o = find(name);
    need(o.animator(), o, "animator").playDefault();
}

void Script::stopAnimation(std::string_view name) {
    Object& o = find(name);
    need(o.animator(), o, "animator").stop();
}

// Touches the sprite alone. As show() and hide() come through here, a hidden object's button and
// collider keep their state.
void Script::setColour(std::string_view name, Colour c) {
    Object& o = find(name);
    need(o.sprite(), o, "sprite").setColour(c);
}

void Script::setOrder(std::string_view name, int order) {
    Object& o = find(name);
    need(o.sprite(), o, "sprite").setOrder(order);
}

void Script::enableButton(std::string_view name, bool on) {
    Object& o = find(name);
    need(o.button(), o, "button").setEnabled(on);
}

void Script::enableCollider(std::string_view name, bool on) {
    Object& o = find(name);
    need(o.collider(), o, "collider").setEnabled(on);
}

void Script::setColliderSize(std::string_view name, Vec2 size) {
    Object& o = find(name);
    need(o.collider(), o, "collider").setSize(size);
}

void Script::setLocalScale(std::string_view name, Vec3 s) { find(name).setLocalScale(s); }

void Script::setLocalEuler(std::string_view name, Vec3 degrees) { find(name).setLocalEuler(degrees); }

// Both lookups finish before the parent changes, so a missing name leaves the hierarchy as it was.
void Script::setParent(std::string_view child, std::string_view parent) {
    Object& c = find(child);
    c.setParent(&find(parent));
}

void Script::destroy(std::string_view name) { scene().destroy(find(name)); }

void Script::addFallingBody(std::string_view name) { engine().physics().addFallingBody(find(name)); }

void Script::loadScene(int index) { engine().requestLoad(index); }

namespace {

// Fills in the script's own object only when a completion operation is named and no receiver was
// chosen; an explicit receiver is kept.
TweenOptions withReceiver(TweenOptions opt, Object& self) {
    if (!opt.onComplete.empty() && opt.receiver.empty()) opt.receiver = self;
    return opt;
}

}  // namespace

TweenHandle Script::move(std::string_view name, Axes to, TweenOptions opt) {
    return engine().tweens().move(find(name), to, withReceiver(std::move(opt), object()));
}

TweenHandle Script::scale(std::string_view name, Axes to, TweenOptions opt) {
    return engine().tweens().scale(find(name), to, withReceiver(std::move(opt), object()));
}

TweenHandle Script::rotate(std::string_view name, Axes to, TweenOptions opt) {
    return engine().tweens().rotate(find(name), to, withReceiver(std::move(opt), object()));
}

TweenHandle Script::moveAlongPath(std::string_view name, std::string_view path, TweenOptions opt) {
    Object& o = find(name);
    return engine().tweens().moveAlongPath(o, scene().path(path), withReceiver(std::move(opt), object()), path);
}

TweenHandle Script::shakeScale(std::string_view name, Vec3 amount, TweenOptions opt) {
    return engine().tweens().shakeScale(find(name), amount, withReceiver(std::move(opt), object()));
}

void Script::pauseTweens(std::string_view name) { engine().tweens().pause(find(name)); }
void Script::stopTweens(std::string_view name) { engine().tweens().stop(find(name)); }

// The label joins type and operation: "Splash" and "MainFunction" give "Splash.MainFunction". The
// result tells startSequence() whether to go on.
bool Script::guarded(std::string_view what, const std::function<void()>& fn) {
    return engine().guard(std::string(typeName()) + "." + std::string(what), fn);
}

// Components are tried in their stored order, so when two scripts expose the same name the earlier
// one gets it. Sequences count as operations here.
Script* scriptWithOperation(Object& object, std::string_view operation) {
    for (Component* c : object.components())
        if (auto* s = dynamic_cast<Script*>(c); s && s->hasOperation(operation)) return s;
    return nullptr;
}

}  // namespace engine
