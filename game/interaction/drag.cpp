/*
 * Turns presses, drags and releases of an object into movement, draw orders, hints and paused
 * tweens, by the rules of the loaded scene's stage. A press stores the offset and start position
 * that the later drag and release read, so it has to come first. Each drag step moves the object
 * and tests it against the drop zones; a hit removes the component and gives the object to the
 * stage script through handOver, which is where Drag and TestDrag1 differ most.
 */
#include "game/interaction/drag.h"

#include <array>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/component_registry.h"
#include "game/interaction/stage.h"

namespace game {

namespace {

using engine::Object;

// The rules of the loaded scene: its stage's, found on the object named like
// the stage's script. A scene without a stage drags by no rules.
const StageScript* stageOf(const engine::Scene& scene) {
    const Object* o = scene.tryFind(scene.scriptName());
    return o ? o->getComponent<StageScript>() : nullptr;
}

const DragRules* rulesOf(const engine::Scene& scene) {
    const StageScript* stage = stageOf(scene);
    return stage ? &stage->config().drags : nullptr;
}

// Null both for a scene without a stage and for an object no hold rule takes, so press and release
// need one test only.
const HoldRule* holdRuleFor(const engine::Scene& scene, const Object& o) {
    const DragRules* rules = rulesOf(scene);
    return rules ? rules->holdFor(o) : nullptr;
}

// A missing sprite matters only where an order is to be set. The object's order is set first, so a
// layer without a sprite throws after that change.
void apply(const Orders& orders, Object& o, engine::Scene& scene) {
    auto sprite = [](Object& x) -> engine::Sprite& {
        if (!x.sprite()) throw std::runtime_error("object \"" + x.name() + "\" has no sprite");
        return *x.sprite();
    };
    if (orders.object) sprite(o).setOrder(*orders.object);
    if (!orders.layer.empty()) sprite(scene.find(orders.layer)).setOrder(orders.layerOrder);
}

}  // namespace

// One position per concrete class: a TestDrag1 press leaves Drag's alone, but two objects of the
// same class share one.
engine::Vec2 Drag::setPosOnUP{};
engine::Vec2 TestDrag1::setPosOnUP{};

engine::Vec3 DragController::pointerWorld() const {
    engine::Vec2 p = engine().input().pointerScreen();
    return engine().camera().screenToWorld({p.x, p.y, screenPoint.z});
}

void DragController::onPointerDown() {
    guarded("press", [this] { press(); });
}

void DragController::onPointerDrag() {
    // A drop removes the component in the middle of a drag; further drag steps must not move the
    // object or hand it over again.
    if (removed()) return;
    guarded("drag", [this] { drag(); });
}

void DragController::onPointerUp() {
    guarded("release", [this] { release(); });
}

void DragController::press() {
    beforePress();
    Object& o = object();
    playSound("pick");
    // Keeps the grabbed point under the finger: object at x 2, pointer at 1.5 gives 0.5, so a
    // pointer at 3 puts the object at 3.5.
    offset = o.position() - pointerWorld();
    pressPosition() = o.position().xy();
    if (const HoldRule* rule = holdRuleFor(scene(), o)) {
        engine().tweens().pause(o);
        apply(rule->onPress, o, scene());
        // A pulse paused midway would otherwise leave the held object at whatever size it had
        // reached.
        o.setLocalScale({1, 1, 0});
        show(rule->hint);
    }
    ActionDownEvent.raise();
}

void DragController::drag() {
    Object& o = object();
    engine::Vec3 to = pointerWorld() + offset;
    to.z = o.position().z;
    o.setPosition(to);
    if (const DragRules* rules = rulesOf(scene())) {
        // Not dropFor: an object may have several rules with different zones, and the first one
        // whose zone it is inside wins.
        for (const DropRule& rule : rules->drops) {
            if (!rule.object.matches(o)) continue;
            Object& zone = find(rule.zone);
            if (!zone.sprite()) throw std::runtime_error("drop zone \"" + zone.name() + "\" has no sprite");
            // Tests the object's own position, not the pointer's.
            if (!zone.sprite()->bounds().containsStrict(to.xy())) continue;
            apply(rule.onDrop, o, this->scene());
            // Comes off before the stage script runs. The lines below still use this component, so
            // removal must not destroy it at once.
            o.removeComponent(*this);
            // With no operation named, "apple2" calls "apple2"; beginsAction adds the sequence
            // "apple2Action", otherwise the sequence is empty.
            std::string operation = rule.operation.empty() ? o.name() : rule.operation;
            handOver(find(scene().scriptName()), operation, rule.beginsAction ? operation + "Action" : std::string());
            hide(rule.hint);
            break;
        }
    }
    ActionMoveEvent.raise();
}

void DragController::release() {
    Object& o = object();
    o.setPosition({pressPosition().x, pressPosition().y, 0});
    playSound("drop");
    if (const HoldRule* rule = holdRuleFor(scene(), o)) {
        engine().tweens().resume(o);
        apply(rule->onRelease, o, scene());
        hide(rule->hint);
    }
    ActionUpEvent.raise();
}

// Looks at no position: it answers with the first matching rule's zone, wherever the object is.
std::optional<std::string> DragController::zoneFor(const Object& object) {
    if (const DragRules* rules = rulesOf(object.scene()))
        if (const DropRule* rule = rules->dropFor(object)) return rule->zone;
    return std::nullopt;
}

namespace {

engine::Script& stageWith(Object& stage, std::string_view operation) {
    if (engine::Script* s = engine::scriptWithOperation(stage, operation)) return *s;
    throw std::runtime_error("no script on \"" + stage.name() + "\" has the operation \"" + std::string(operation) + "\"");
}

}  // namespace

void Drag::start() { engine().input().setMultiTouch(false); }

void Drag::handOver(Object& stage, std::string_view operation, std::string_view) {
    stageWith(stage, operation).call(operation);
}

void TestDrag1::beforePress() { engine().input().setMultiTouch(false); }

void TestDrag1::handOver(Object& stage, std::string_view operation, std::string_view sequence) {
    // Empty means the rule begins no sequence, so the operation itself is called, as in Drag.
    if (sequence.empty()) {
        stageWith(stage, operation).call(operation);
        return;
    }
    stageWith(stage, sequence).startSequence(sequence);
}

void registerDrag(engine::ComponentRegistry& registry) {
    registry.add<Drag>();
    registry.add<TestDrag1>();
}

}  // namespace game
