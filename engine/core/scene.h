// The loaded scene: its objects (in creation order), named paths, and the
// scene-level lookups scripts use. Objects are found by exact name or by tag
// each time they are needed.
//
//   Object& rect = scene.find("rect1");              // throws MissingObject
//   for (Object* w : scene.findWithTag("wheelsJamFiling")) ...
//   scene.destroy(scene.find("DepthMask"));           // with its children, end of frame
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Engine;

// A script named an object (or path) the scene does not have. The operation
// that needed it stops there; the engine reports it as an "error" event.
struct MissingObject : std::runtime_error {
    explicit MissingObject(std::string objectName, const char* kind = "object")
        : std::runtime_error(std::string("no ") + kind + " \"" + objectName + "\" in the scene"), name(std::move(objectName)) {}
    std::string name;
};

// The object a component's field names (set from the scene data); a field
// left unset, or an object that has gone since, throws MissingObject(field).
Object& need(ObjectRef ref, std::string_view field);

class Scene {
public:
    Scene(Engine& engine, int index, std::string script);
    ~Scene();

    Engine& engine() const { return *engine_; }
    int index() const { return index_; }
    // The scene's controlling script ("SelectFruits"); its object bears the same name.
    const std::string& scriptName() const { return script_; }
    void setScriptName(std::string script) { script_ = std::move(script); }

    // A live scene awakes components as they are added; a scene being built
    // from its file is not live until the engine awakes it as a whole.
    bool live() const { return live_; }
    void setLive() { live_ = true; }

    Object& create(std::string name, std::string tag = {}, Object* parent = nullptr);
    Object& find(std::string_view name) const;  // live, active or not
    Object* tryFind(std::string_view name) const;
    std::vector<Object*> findWithTag(std::string_view tag) const;
    // Flags the object and its subtree; records "destroy"; gone at the end of the frame.
    void destroy(Object& object);

    // Live objects in creation order (destroyed ones excluded).
    std::vector<Object*> objects() const;
    // The same without a copy, for a visit that neither creates nor destroys objects.
    template <class Visit>
    void visitObjects(Visit&& visit) const {
        for (const auto& o : objects_)
            if (!o->destroyed()) visit(*o);
    }

    void addPath(std::string name, std::vector<Vec2> points);
    const std::vector<Vec2>& path(std::string_view name) const;  // throws MissingObject

    // Engine internals: end-of-frame sweep and hand-over of kept objects.
    void sweep();
    std::vector<std::unique_ptr<Object>> releaseKept();
    void adopt(std::vector<std::unique_ptr<Object>> kept);

private:
    friend class Engine;
    friend class Object;
    void indexName(Object& o);
    void unindexName(Object& o);

    Engine* engine_;
    int index_;
    std::string script_;
    bool live_ = false;
    std::uint64_t nextSerial_ = 1;
    bool sweepNeeded_ = false;  // something was removed or destroyed this frame
    std::vector<std::unique_ptr<Object>> objects_;
    // Objects by name in creation order; scripts look names up all the time.
    std::map<std::string, std::vector<Object*>, std::less<>> byName_;
    std::unordered_map<std::string, std::vector<Vec2>> paths_;
};

}  // namespace engine
