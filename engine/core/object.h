// Scene object: a named node with a transform, optional built-in parts
// (sprite, collider, button, sound, particles, animator, UI image) and script
// components added and removed at run time.
//
//   Object& basket = scene.find("basketApple");     // throws MissingObject if absent
//   basket.setPosition({-0.5f, 0});                  // world position
//   basket.setParent(&scene.find("CuttingFruits"));  // keeps its world position
//   auto& pulse = basket.addComponent<ScaleBtnEffect>();
//
// World transforms are 2D: a child's world position is its parent's world
// transform (translation, z rotation, scale) applied to its local position;
// world z rotation adds up, world scale multiplies.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/input/button.h"
#include "engine/input/collider.h"
#include "engine/media/animator.h"
#include "engine/media/particles.h"
#include "engine/media/sound.h"
#include "engine/media/sprite.h"
#include "engine/media/ui_image.h"

namespace engine {

class Component;
class Engine;
class Object;
class Scene;

// A handle to an object that may go away. get() finds the object until it is
// deleted (at the end of the frame it was destroyed in; destroyed() tells in
// between), then nullptr, even if a new object takes its place in memory.
//
//   ObjectRef menu = scene.find("rateMenu");
//   if (Object* o = menu.get()) o->setActive(true);
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const Object& o);  // NOLINT: an object stands for a handle to it
    ObjectRef(const Object* o);  // nullptr names nothing

    [[nodiscard]] Object* get() const;
    // Names no object at all (as opposed to one that has gone).
    [[nodiscard]] bool empty() const { return !id_; }
    friend bool operator==(ObjectRef, ObjectRef) = default;

private:
    friend struct ObjectRefHash;
    HandleId id_;
};

struct ObjectRefHash {
    std::size_t operator()(ObjectRef r) const { return HandleIdHash{}(r.id_); }
};

class Object {
public:
    Object(Scene& scene, std::string name, std::string tag);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // Active flag; an inactive parent makes its whole subtree inactive.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);  // "active" event

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Re-parenting keeps the world position, rotation and scale. nullptr = scene root.
    void setParent(Object* parent);  // "parent" event

    // Local transform (relative to the parent).
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Vec3 localEuler() const { return localEuler_; }
    void setLocalEuler(Vec3 degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    // World transform; world() gives all of it in one walk up the parent chain.
    struct World {
        Vec3 position;
        float angle;  // degrees about z
        Vec3 scale;
    };
    World world() const;
    Vec3 position() const;
    void setPosition(Vec3 p);
    Vec3 euler() const;  // x and y are the local ones; z adds up the chain
    void setEuler(Vec3 degrees);
    Vec3 worldScale() const;
    // Maps a point in this object's local space to world space and back.
    Vec2 localToWorld(Vec2 p) const;
    Vec2 worldToLocal(Vec2 p) const;
    // worldToLocal for a world transform already at hand (no second walk up the chain).
    static Vec2 intoFrame(const World& w, Vec2 p);

    // Built-in parts; nullptr when the object has none.
    Sprite* sprite() { return sprite_ ? &*sprite_ : nullptr; }
    BoxCollider* collider() { return collider_ ? &*collider_ : nullptr; }
    Button* button() { return button_ ? &*button_ : nullptr; }
    SoundSource* sound() { return sound_ ? &*sound_ : nullptr; }
    Particles* particles() { return particles_ ? &*particles_ : nullptr; }
    Animator* animator() { return animator_ ? &*animator_ : nullptr; }
    UiImage* image() { return image_ ? &*image_ : nullptr; }
    const Sprite* sprite() const { return sprite_ ? &*sprite_ : nullptr; }
    // The main camera, on the one object that carries it ("vexelCamera").
    class Camera* camera();
    void setCamera() { hasCamera_ = true; }

    void setSprite(ImageInfo image, Colour colour, int order) { sprite_.emplace(*this, std::move(image), colour, order); }
    void setCollider(ColliderDef def) { collider_.emplace(*this, def); }
    void setButton(ButtonDef def) { button_.emplace(*this, std::move(def)); }
    void setSound(SoundDef def) { sound_.emplace(*this, std::move(def)); }
    void setParticles(ParticleDef def) { particles_.emplace(*this, std::move(def)); }
    void setAnimator(AnimatorDef def) { animator_.emplace(*this, std::move(def)); }
    void setImage(std::string image, bool enabled) { image_.emplace(*this, std::move(image), enabled); }

    // Script components. Adding records a "component" event; the component's
    // start runs before the next frame. Removal records the event at once and
    // takes effect at the end of the frame.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> c);
    void removeComponent(Component& c);
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isRemoved(*c)) return t;
        return nullptr;
    }
    // Live components (those not flagged for removal), in the order added.
    std::vector<Component*> components() const;

    // Marks the object (and so its subtree) to survive scene loads.
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return kept_; }

    bool destroyed() const { return destroyed_; }
    ObjectRef ref() const { return *this; }

    // Insertion order in its scene, used to break draw-order ties.
    std::uint64_t serial() const { return serial_; }

private:
    friend class Scene;
    friend class Engine;
    bool isRemoved(const Component& c) const;
    void collectTree(std::vector<Object*>& out);

    friend class ObjectRef;
    Scene* scene_;
    HandleId handle_;
    std::string name_, tag_;
    bool active_ = true;
    bool kept_ = false;
    bool destroyed_ = false;
    bool hasCamera_ = false;
    std::uint64_t serial_ = 0;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 localPosition_{}, localEuler_{}, localScale_{1, 1, 1};

    std::optional<Sprite> sprite_;
    std::optional<BoxCollider> collider_;
    std::optional<Button> button_;
    std::optional<SoundSource> sound_;
    std::optional<Particles> particles_;
    std::optional<Animator> animator_;
    std::optional<UiImage> image_;

    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
