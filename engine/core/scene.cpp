/*
 * Owns the objects of a scene and keeps the owning list, the name index and the parent links in
 * step. Destroying flags a whole subtree at once, and lookups skip flagged objects from then on,
 * but their memory lasts until sweep. To carry objects into another scene, releaseKept takes the
 * kept trees out of the old one and adopt then enters them in the new one.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace engine {

Object& need(ObjectRef ref, std::string_view field) {
    Object* o = ref.get();
    // An object flagged as destroyed but not yet swept is still found by its handle, so the flag
    // has to be tested as well.
    if (!o || o->destroyed()) throw MissingObject(std::string(field));
    return *o;
}

Scene::Scene(Engine& engine, int index, std::string script) : engine_(&engine), index_(index), script_(std::move(script)) {}

Scene::~Scene() = default;

Object& Scene::create(std::string name, std::string tag, Object* parent) {
    auto o = std::make_unique<Object>(*this, std::move(name), std::move(tag));
    o->serial_ = nextSerial_++;
    if (parent) {
        // Linked directly, not through setParent: a new object has no world position to keep, so
        // it starts at its parent's origin, and no "parent" event is recorded.
        o->parent_ = parent;
        parent->children_.push_back(o.get());
    }
    // Has to come before the move below, which leaves o null.
    indexName(*o);
    objects_.push_back(std::move(o));
    return *objects_.back();
}

void Scene::indexName(Object& o) { byName_[o.name_].push_back(&o); }

void Scene::unindexName(Object& o) {
    auto it = byName_.find(o.name_);
    if (it == byName_.end()) return;
    std::erase(it->second, &o);
    if (it->second.empty()) byName_.erase(it);
}

Object* Scene::tryFind(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    // Among objects sharing a name, the earliest entry not destroyed wins. Once the first "apple"
    // is destroyed, the next one is found at once, without waiting for the sweep.
    for (Object* o : it->second)
        if (!o->destroyed_) return o;
    return nullptr;
}

Object& Scene::find(std::string_view name) const {
    if (Object* o = tryFind(name)) return *o;
    throw MissingObject(std::string(name));
}

std::vector<Object*> Scene::findWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

void Scene::destroy(Object& object) {
    if (object.destroyed_) return;
    std::vector<Object*> tree;
    object.collectTree(tree);
    // The whole subtree is flagged, but the single event names only its top object.
    for (Object* o : tree) o->destroyed_ = true;
    sweepNeeded_ = true;
    engine_->events().emit("destroy", [&] { return EventFields{{"name", object.name_}}; });
}

std::vector<Object*> Scene::objects() const {
    std::vector<Object*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed_) out.push_back(o.get());
    return out;
}

void Scene::addPath(std::string name, std::vector<Vec2> points) { paths_[std::move(name)] = std::move(points); }

const std::vector<Vec2>& Scene::path(std::string_view name) const {
    auto it = paths_.find(std::string(name));
    if (it == paths_.end()) throw MissingObject(std::string(name), "path");
    return it->second;
}

// What the removed components and destroyed objects had elsewhere (tweens,
// bodies, a held pointer, delayed calls and sequences) is held there by
// handle, and ends when the handle no longer finds them.
void Scene::sweep() {
    if (!sweepNeeded_) return;
    // Lowered before the work starts, so a removal requested while components are being deleted
    // raises it again for the next sweep.
    sweepNeeded_ = false;
    bool anyDestroyed = false;
    for (auto& o : objects_) {
        anyDestroyed |= o->destroyed_;
        if (o->destroyed_) continue;
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->removed_; });
    }
    if (!anyDestroyed) return;
    for (auto& o : objects_) {
        if (!o->destroyed_) continue;
        // Surviving parents and the name index hold plain pointers, so they must let go before the
        // objects are deleted below. A parent that is itself destroyed needs no edit, as its child
        // list goes with it.
        if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o.get());
        unindexName(*o);
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
}

std::vector<std::unique_ptr<Object>> Scene::releaseKept() {
    auto keptInTree = [](const Object* o) {
        for (; o; o = o->parent_)
            if (o->kept_) return true;
        return false;
    };
    // A kept object under a parent that stays behind becomes a root where it stands.
    for (auto& o : objects_) {
        if (o->destroyed_ || !o->kept_ || !o->parent_ || keptInTree(o->parent_)) continue;
        // World values are read while the parent is still linked and then become the local ones. A
        // child at (1, 0) under an unturned, unscaled parent at (10, 0) becomes a root at (11, 0).
        Vec3 pos = o->position(), rot = o->euler(), scl = o->worldScale();
        std::erase(o->parent_->children_, o.get());
        o->parent_ = nullptr;
        o->localPosition_ = pos;
        o->localEuler_ = rot;
        o->localScale_ = scl;
    }
    std::vector<std::unique_ptr<Object>> kept;
    for (auto& o : objects_) {
        if (o->destroyed_ || !keptInTree(o.get())) continue;
        unindexName(*o);
        // Moving leaves a null slot, removed after the loop. The objects stay where they are in
        // memory, so the parent_ pointers that keptInTree follows remain valid.
        kept.push_back(std::move(o));
    }
    std::erase(objects_, nullptr);
    return kept;
}

void Scene::adopt(std::vector<std::unique_ptr<Object>> kept) {
    for (auto& o : kept) {
        o->scene_ = this;
        // Numbered afresh, since serials from the old scene could clash with those here. Adopted
        // objects follow the existing ones and keep their order among themselves.
        o->serial_ = nextSerial_++;
        indexName(*o);
        objects_.push_back(std::move(o));
    }
}

}  // namespace engine
