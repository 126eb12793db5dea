#include "game/interaction/drag.h"

#include <array>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/component_registry.h"
#include "game/interaction/fruit_kinds.h"

namespace game {

namespace {

using engine::Object;

// Which objects a rule takes: by tag or by exact name.
struct Match {
    enum class By { Tag, Name } by;
    std::vector<std::string> values;

    bool matches(const Object& o) const {
        const std::string& key = by == By::Tag ? o.tag() : o.name();
        for (const auto& v : values)
            if (v == key) return true;
        return false;
    }
};

Match tags(std::vector<std::string> values) { return {Match::By::Tag, std::move(values)}; }
Match names(std::vector<std::string> values) { return {Match::By::Name, std::move(values)}; }

std::vector<std::string> fruitsOf(const FruitKind& kind) {
    std::vector<std::string> out;
    for (int n = 1; n <= kFruitsPerKind; ++n) out.push_back(kind.fruit(n));
    return out;
}

std::vector<std::string> allFruits() {
    std::vector<std::string> out;
    for (const FruitKind& kind : kFruitKinds)
        for (auto& fruit : fruitsOf(kind)) out.push_back(std::move(fruit));
    return out;
}

std::vector<std::string> baskets() {
    std::vector<std::string> out;
    for (const FruitKind& kind : kFruitKinds) out.emplace_back(kind.basket);
    return out;
}

std::vector<std::string> fruitTags() {
    std::vector<std::string> out;
    for (const FruitKind& kind : kFruitKinds) out.emplace_back(kind.tag);
    return out;
}

// Draw orders a rule sets: the object's, and that of the layer it carries
// (the contents of a pot or a glass). Empty: unchanged.
struct Orders {
    std::optional<int> object;
    std::string_view layer{};
    int layerOrder = 0;
};

// What a press does, and what the release that ends it undoes.
struct HoldRule {
    Match object;
    Orders onPress, onRelease;
    std::string_view hint;
};

struct DropRule {
    std::string_view zone;
    Match object;
    Orders onDrop;
    std::string_view operation;  // empty: the operation named like the object
    bool beginsAction = false;   // the operation only begins the sequence "<operation>Action"
    std::string_view hint;
};

struct SceneRules {
    int scene;
    std::string_view stage;  // the stage script, found on the object of the same name
    std::vector<HoldRule> holds;
    std::vector<DropRule> drops;
};

const std::vector<SceneRules>& rules() {
    static const std::vector<SceneRules> table = [] {
        const Orders raised{.object = 10}, resting{.object = 2};
        auto vessel = [](int order, std::string_view layer, int layerOrder) { return Orders{order, layer, layerOrder}; };
        // Scene 1 sorts each kind into its own basket: one zone and hint per kind.
        std::vector<HoldRule> sortHolds;
        std::vector<DropRule> sortDrops;
        for (std::size_t k = 0; k < kFruitKinds.size(); ++k) {
            static const std::array<std::string_view, 3> zones{"rect1", "rect2", "rect3"};
            static const std::array<std::string_view, 3> hints{"indication1", "indication2", "indication3"};
            sortHolds.push_back({tags({std::string(kFruitKinds[k].tag)}), raised, resting, hints[k]});
            sortDrops.push_back({zones[k], names(fruitsOf(kFruitKinds[k])), resting, {}, false, hints[k]});
        }
        return std::vector<SceneRules>{
            {1, "SelectFruits", sortHolds, sortDrops},
            {4,
             "CuttingFruits",
             {{tags(fruitTags()), raised, resting, "indication1"}},
             {{"rect1", names(allFruits()), resting, {}, false, "indication1"}}},
            {5,
             "MixingIngredients",
             {{tags({"baskets"}), {}, {}, "indication1"},
              {names({"sugarPot"}), vessel(10, "sugarLayer", 11), vessel(4, "sugarLayer", 5), "indication1"},
              {names({"glassWater"}), vessel(10, "waterLayer", 11), vessel(4, "waterLayer", 5), "indication1"},
              {names({"glassLemon"}), vessel(10, "lemonLayer", 11), vessel(4, "lemonLayer", 5), "indication1"}},
             {{"rect1", names(baskets()), {}, {}, true, "indication1"},
              {"rect1", names({"sugarPot"}), vessel(4, "sugarLayer", 5), {}, true, "indication1"},
              {"rect1", names({"glassWater"}), vessel(4, "waterLayer", 5), {}, true, "indication1"},
              {"rect1", names({"glassLemon"}), vessel(4, "lemonLayer", 5), {}, true, "indication1"}}},
            {8,
             "JarPacking",
             {{tags({"jars"}), raised, resting, "indication1"}},
             {{"rect1", tags({"jars"}), {}, "placeJars", false, "indication1"}}},
            {9,
             "LoadingScene",
             {{tags({"boxes"}), raised, Orders{.object = 3}, "indication2"}},
             {{"rect1", tags({"boxes"}), {}, "placeBoxes", false, "indication2"}}},
        };
    }();
    return table;
}

const SceneRules* rulesOf(int scene) {
    for (const auto& r : rules())
        if (r.scene == scene) return &r;
    return nullptr;
}

const HoldRule* holdRuleFor(const SceneRules* scene, const Object& o) {
    if (!scene) return nullptr;
    for (const auto& r : scene->holds)
        if (r.object.matches(o)) return &r;
    return nullptr;
}

void apply(const Orders& orders, Object& o, engine::Scene& scene) {
    auto sprite = [](Object& x) -> engine::Sprite& {
        if (!x.sprite()) throw std::runtime_error("object \"" + x.name() + "\" has no sprite");
        return *x.sprite();
    };
    if (orders.object) sprite(o).setOrder(*orders.object);
    if (!orders.layer.empty()) sprite(scene.find(orders.layer)).setOrder(orders.layerOrder);
}

}  // namespace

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
    offset = o.position() - pointerWorld();
    pressPosition() = o.position().xy();
    if (const HoldRule* rule = holdRuleFor(rulesOf(scene().index()), o)) {
        engine().tweens().pause(o);
        apply(rule->onPress, o, scene());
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
    if (const SceneRules* scene = rulesOf(this->scene().index())) {
        for (const DropRule& rule : scene->drops) {
            if (!rule.object.matches(o)) continue;
            Object& zone = find(rule.zone);
            if (!zone.sprite()) throw std::runtime_error("drop zone \"" + zone.name() + "\" has no sprite");
            if (!zone.sprite()->bounds().containsStrict(to.xy())) continue;
            apply(rule.onDrop, o, this->scene());
            o.removeComponent(*this);
            std::string operation = rule.operation.empty() ? o.name() : std::string(rule.operation);
            handOver(find(scene->stage), operation, rule.beginsAction ? operation + "Action" : std::string());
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
    if (const HoldRule* rule = holdRuleFor(rulesOf(scene().index()), o)) {
        engine().tweens().resume(o);
        apply(rule->onRelease, o, scene());
        hide(rule->hint);
    }
    ActionUpEvent.raise();
}

std::optional<std::string> DragController::zoneFor(const Object& object) {
    if (const SceneRules* scene = rulesOf(object.scene().index()))
        for (const DropRule& rule : scene->drops)
            if (rule.object.matches(object)) return std::string(rule.zone);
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
    if (sequence.empty()) {
        stageWith(stage, operation).call(operation);
        return;
    }
    stageWith(stage, sequence).startSequence(sequence);
}

void registerDrag(engine::ComponentRegistry& registry) {
    registry.add<Drag>("Drag");
    registry.add<TestDrag1>("TestDrag1");
}

}  // namespace game
