/*
 * Turns scene JSON into live objects in two stages. The Loader first reads blocks and objects into
 * plain definitions, then links parents, adds the scene's script and checks references, buttons
 * and paths; a mistake throws a SceneError that names the file, object and field. build() comes
 * last and is the one step that changes the scene, so a scene that fails its checks is left as it
 * was. loadSceneList reads the list of scenes with the same checking helpers, and parseScene lets
 * a file be parsed ahead of the build.
 */
#include "engine/data/scene_loader.h"

#include <algorithm>
#include <climits>
#include <list>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/catalogue.h"
#include "engine/data/component_registry.h"
#include "engine/data/files.h"
#include "engine/input/camera.h"
#include "engine/script/script.h"
#include "engine/services/settings.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Far beyond any layout, small enough that no later arithmetic overflows.
constexpr double kLimit = 1e6;
// Deeper nesting than any scene needs; bounds the loader's recursion.
constexpr int kMaxDepth = 32;
// Particle counts beyond these would stall a frame rather than show anything.
constexpr double kMaxRate = 1000;
constexpr int kMaxBurst = 1000;
// An emitter never holds more than this many live particles, nor keeps one longer.
constexpr float kMaxLifetime = 10;
// Compared with rate times longest lifetime plus burst. As a burst is at most 1000, at least 1000
// particles are left for the rate, which at a lifetime of 10 s allows 100 per second.
constexpr double kMaxLiveParticles = 2000;

// Where a value sits, for messages: the file, the object (if any) and the field.
struct Place {
    // Not owned: it points at the Loader's file_, an entry of blockFiles_ or a local string, which
    // must outlive each Place copied from this one.
    const std::string* file;
    std::string object;  // "object \"apple1\" (objects[0].children[1])", or empty at scene level
    std::string field;   // "sprite.image"

    // Both return a longer copy and leave this place as it is: at("image") on "sprite" gives
    // "sprite.image", and item(1) on "objects" gives "objects[1]".
    Place at(const std::string& key) const { return {file, object, field.empty() ? key : field + "." + key}; }
    Place item(std::size_t i) const { return {file, object, field + "[" + std::to_string(i) + "]"}; }

    // Empty parts are left out, so a fault at the root reads "FILE: reason". It is separate from
    // fail() because the particle limits log the same text as a warning and carry on.
    std::string message(const std::string& reason) const {
        std::string msg = *file + ": ";
        if (!object.empty()) msg += object + ": ";
        if (!field.empty()) msg += field + ": ";
        return msg + reason;
    }
    [[noreturn]] void fail(const std::string& reason) const { throw SceneError(message(reason)); }
};

// A JSON object whose keys are checked against the ones its kind allows.
class Fields {
public:
    // The keys are checked on construction, so a misspelt key stops the load before any value is
    // read. The JSON is held by reference and must outlive this object.
    Fields(const json& j, Place place, std::initializer_list<const char*> allowed) : j_(j), place_(std::move(place)) {
        if (!j.is_object()) place_.fail("needs an object { ... }");
        for (auto& [key, value] : j.items()) {
            bool known = std::any_of(allowed.begin(), allowed.end(), [&key = key](const char* k) { return key == k; });
            if (!known) place_.at(key).fail("unknown key");
        }
    }
    // A key whose value is null counts as present. "order": null therefore fails as not being an
    // integer instead of taking the default.
    const json* get(const char* key) const {
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    bool has(const char* key) const { return get(key) != nullptr; }
    Place at(const char* key) const { return place_.at(key); }
    const Place& place() const { return place_; }

    std::string text(const char* key, std::string fallback = {}) const;
    std::string requiredText(const char* key) const;
    bool flag(const char* key, bool fallback) const;
    double number(const char* key, double fallback) const;
    int integer(const char* key, int fallback) const;

private:
    const json& j_;
    Place place_;
};

double numberOf(const json& v, const Place& p) {
    if (!v.is_number()) p.fail("needs a number");
    double d = v.get<double>();
    // Both limits are allowed themselves. Written as a negated range test, it also turns down NaN,
    // for which each comparison is false.
    if (!(d >= -kLimit && d <= kLimit)) p.fail("number out of range");
    return d;
}

int integerOf(const json& v, const Place& p) {
    // The JSON parser stores non-negative integers as unsigned, and is_number_integer() is true
    // for those as well. They are handled first because a value above the signed 64-bit range
    // would wrap in the conversion below. 2147483647 passes and 2147483648 fails; 3.0 is a
    // floating-point number and is refused as no integer.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) p.fail("integer out of range");
        return static_cast<int>(v.get<std::uint64_t>());
    }
    if (!v.is_number_integer()) p.fail("needs an integer");
    std::int64_t i = v.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) p.fail("integer out of range");
    return static_cast<int>(i);
}

std::string textOf(const json& v, const Place& p) {
    if (!v.is_string()) p.fail("needs text");
    return v.get<std::string>();
}

bool flagOf(const json& v, const Place& p) {
    if (!v.is_boolean()) p.fail("needs true or false");
    return v.get<bool>();
}

std::string Fields::text(const char* key, std::string fallback) const {
    const json* v = get(key);
    return v ? textOf(*v, at(key)) : fallback;
}

// A missing key is reported at the object that needs it, an empty text at the key itself.
std::string Fields::requiredText(const char* key) const {
    const json* v = get(key);
    if (!v) place_.fail(std::string("needs \"") + key + "\"");
    std::string s = textOf(*v, at(key));
    if (s.empty()) at(key).fail("must not be empty");
    return s;
}

bool Fields::flag(const char* key, bool fallback) const {
    const json* v = get(key);
    return v ? flagOf(*v, at(key)) : fallback;
}

double Fields::number(const char* key, double fallback) const {
    const json* v = get(key);
    return v ? numberOf(*v, at(key)) : fallback;
}

int Fields::integer(const char* key, int fallback) const {
    const json* v = get(key);
    return v ? integerOf(*v, at(key)) : fallback;
}

// A list of `min`..`max` numbers.
std::vector<float> numbersOf(const json& v, const Place& p, std::size_t min, std::size_t max, const char* shape) {
    // A wrong type and a wrong length share one message, made from the caller's `shape` text. A
    // bad element is reported by its own index instead, such as position[1].
    if (!v.is_array() || v.size() < min || v.size() > max) p.fail(std::string("needs ") + shape);
    std::vector<float> out;
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(static_cast<float>(numberOf(v[i], p.item(i))));
    return out;
}

Vec2 vec2Of(const json& v, const Place& p) {
    auto n = numbersOf(v, p, 2, 2, "[x, y]");
    return {n[0], n[1]};
}

// [x, y] or [x, y, z]; two numbers take `z` as the third.
Vec3 vec3Of(const json& v, const Place& p, float z) {
    auto n = numbersOf(v, p, 2, 3, "[x, y] or [x, y, z]");
    return {n[0], n[1], n.size() == 3 ? n[2] : z};
}

// [min, max] with min <= max.
std::pair<float, float> rangeOf(const json& v, const Place& p) {
    auto n = numbersOf(v, p, 2, 2, "[min, max]");
    // Equal ends are allowed and give a fixed value.
    if (n[0] > n[1]) p.fail("min is greater than max");
    return {n[0], n[1]};
}

Colour colourOf(const json& v, const Place& p) {
    auto n = numbersOf(v, p, 4, 4, "[r, g, b, a]");
    for (std::size_t i = 0; i < 4; ++i)
        if (n[i] < 0 || n[i] > 1) p.item(i).fail("colour values run from 0 to 1");
    return {n[0], n[1], n[2], n[3]};
}

// A name returned from here is in the catalogue, so readSprite may dereference the lookup without
// a test.
std::string imageOf(const json& v, const Place& p, const Catalogue& cat) {
    std::string name = textOf(v, p);
    if (!cat.image(name)) p.fail("unknown image \"" + name + "\"");
    return name;
}

// --- parsed scene, checked before any object is made ---

struct FieldSetting {
    std::string name;
    FieldKind kind;
    FieldValue value;          // object fields hold a null pointer until objects exist
    std::string objectName;    // for object fields
};

// The component is made while the file is read, because the checks ask the instance itself which
// operations it has and which paths it follows. build() moves it to its object, after which the
// pointer here is null.
struct ComponentDef {
    std::unique_ptr<Component> component;
    std::string type;
    std::vector<FieldSetting> fields;
    Place place;
};

// One object as read from the file. Definitions refer to each other by index, not by pointer,
// because the vector that holds them moves its elements as it grows.
struct ObjectDef {
    std::string name, tag;
    Place place;
    // Set by nesting when the object is read, or by resolveParents() from parentKey. An object
    // that has both is refused.
    std::optional<std::size_t> parent;  // index into the defs
    std::string parentKey;              // a "parent" given by name
    Place parentPlace;
    bool active = true, keep = false, camera = false;
    Vec3 position{}, rotation{}, scale{1, 1, 1};
    std::optional<ImageInfo> spriteImage;
    Colour colour = kShown;
    int order = 0;
    bool flipX = false;
    float pixelsPerUnit = kPixelsPerUnit;
    std::optional<ColliderDef> collider;
    // False lets build() take the size from the sprite.
    bool colliderSized = false;
    std::optional<ButtonDef> button;
    // Kept because buttons are checked after the whole file is read, when the place would
    // otherwise be gone.
    Place buttonPlace;
    std::optional<SoundDef> sound;
    std::optional<ParticleDef> particles;
    std::optional<AnimatorDef> animator;
    std::optional<std::pair<std::string, bool>> image;
    std::vector<ComponentDef> components;
    // Null until build() creates the object; the same test tells build() which objects are still
    // to be made.
    Object* built = nullptr;
};

// A component field may take the value of a setting by key.
std::optional<FieldValue> settingValue(const Settings& s, const std::string& key) {
    auto v = s.find(key);
    if (!v) return std::nullopt;
    // Wraps whichever type the setting holds, so each type a setting can have must convert to a
    // FieldValue.
    return std::visit([](const auto& value) { return FieldValue{value}; }, *v);
}

// The wording completes "setting NAME is not ..." in readComponent.
const char* kindName(FieldKind k) {
    switch (k) {
        case FieldKind::Object: return "an object name";
        case FieldKind::String: return "text";
        case FieldKind::Number: return "a number";
        case FieldKind::Integer: return "an integer";
        case FieldKind::Boolean: return "true or false";
    }
    return "a value";
}

// A setting can feed text and boolean fields alone: for an object, number or integer field the
// answer is false whatever the setting holds, and readComponent reports the mismatch.
bool kindOf(const FieldValue& v, FieldKind k) {
    switch (k) {
        case FieldKind::String: return std::holds_alternative<std::string>(v);
        case FieldKind::Boolean: return std::holds_alternative<bool>(v);
        default: return false;
    }
}

// Serves one load of one scene. The definitions pile up in defs_, blocks first, and byName_ maps
// each name to its index there, so names are unique across the scene and its blocks together.
// Places keep pointers to file_ and blockFiles_, so the Loader must stay where it is while it
// works.
class Loader {
public:
    Loader(Engine& engine, Scene& scene, const std::string& file)
        : engine_(engine), scene_(scene), cat_(engine.catalogue()), file_(file) {}

    void load(const std::string& text);
    void load(const json& doc);

private:
    void readObjects(const json& list, const Place& place, std::optional<std::size_t> parent, int depth);
    void readObject(const json& j, Place place, std::optional<std::size_t> parent, int depth);
    void readSprite(ObjectDef& d, const Fields& f);
    void readCollider(ObjectDef& d, const Fields& f);
    void readButton(ObjectDef& d, const Fields& f);
    void readSound(ObjectDef& d, const Fields& f);
    void readParticles(ObjectDef& d, const Fields& f);
    void readAnimator(ObjectDef& d, const Fields& f);
    void readImage(ObjectDef& d, const Fields& f);
    void readComponent(ObjectDef& d, const json& j, const Place& place);
    void readPaths(const json& j, const Place& place);
    void readBlocks(const json& list, const Place& place, const json* sceneObjects);

    void resolveParents();
    void attachSceneScript(const Place& place);
    void checkReferences();
    void checkButtons();
    void checkPaths(const Place& place);
    void build();
    std::size_t indexOf(const std::string& name) const;

    Engine& engine_;
    Scene& scene_;
    const Catalogue& cat_;
    std::string file_;
    std::list<std::string> blockFiles_;  // stable addresses: places point at them
    std::string script_;
    std::vector<ObjectDef> defs_;
    std::map<std::string, std::size_t, std::less<>> byName_;
    std::vector<std::pair<std::string, std::vector<Vec2>>> paths_;
};

// SIZE_MAX stands for "not found" and must be tested before it is used as an index. build() skips
// that test because checkReferences() has already made it for the same names.
std::size_t Loader::indexOf(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? SIZE_MAX : it->second;
}

void Loader::load(const std::string& text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        Place{&file_, {}, {}}.fail(std::string("not valid JSON: ") + e.what());
    }
    load(doc);
}

void Loader::load(const json& doc) {
    Place root{&file_, {}, {}};
    Fields f(doc, root, {"index", "script", "blocks", "paths", "objects"});
    if (!f.has("index")) root.fail("needs \"index\"");
    int index = integerOf(*f.get("index"), f.at("index"));
    // Checked before the objects, so that a file listed under the wrong index is reported as such
    // and not by some later mismatch.
    if (index != scene_.index())
        f.at("index").fail(std::to_string(index) + " does not match build index " + std::to_string(scene_.index()) + " in the scene list");
    script_ = f.text("script");
    if (const json* paths = f.get("paths")) readPaths(*paths, f.at("paths"));
    const json* objects = f.get("objects");
    if (const json* blocks = f.get("blocks")) readBlocks(*blocks, f.at("blocks"), objects);
    if (objects) readObjects(*objects, f.at("objects"), std::nullopt, 0);
    // Waits until all objects are read, since "parent" may name an object that comes later in the
    // file or sits in a block.
    resolveParents();
    // Comes after the objects, so that one the file already gives the script's name is found
    // rather than doubled. Comes before the checks, since a button without a target goes to that
    // object and a field may refer to it.
    if (!script_.empty()) attachSceneScript(f.at("script"));
    checkReferences();
    checkButtons();
    checkPaths(f.at("paths"));
    build();
}

// Shared scene data: each block (scenes/blocks/NAME.json, {"objects": [...]})
// adds its objects before the scene's own; a top-level object of the scene
// with the same name replaces the block's.
void Loader::readBlocks(const json& list, const Place& place, const json* sceneObjects) {
    if (!list.is_array()) place.fail("needs a list of block names");
    // Malformed entries are passed over here because readObject reports them later with their
    // place. Nested names are not collected: a child that shares its name with a block's object
    // fails as a duplicate.
    std::set<std::string, std::less<>> own;
    if (sceneObjects && sceneObjects->is_array())
        for (const json& o : *sceneObjects)
            if (o.is_object() && o.contains("name") && o["name"].is_string()) own.insert(o["name"].get<std::string>());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Place p = place.item(i);
        const std::string name = textOf(list[i], p);
        // The name becomes part of a path. With neither a dot nor a slash allowed, it can only
        // name a file directly in the blocks folder.
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (!plain) p.fail("\"" + name + "\" is not a block name (lower-case letters, digits and _)");
        // Found relative to the scene's own file: for scenes/kitchen.json, the block "shelf" is
        // scenes/blocks/shelf.json.
        const fs::path file = fs::path(file_).parent_path() / "blocks" / (name + ".json");
        std::string text;
        try {
            text = readSceneFile(file);
        } catch (const SceneError& e) {
            // Wraps the message in the scene's place, so it names both the entry in "blocks" and
            // the file that could not be read.
            p.fail(e.what());
        }
        // The places of this block's objects are used again in the later checks, long after this
        // loop, so the name needs an owner that lasts and does not move. A reference into a vector
        // would dangle at the next block.
        const std::string& blockFile = blockFiles_.emplace_back(file.string());
        Place root{&blockFile, {}, {}};
        json doc;
        try {
            doc = json::parse(text);
        } catch (const json::exception& e) {
            root.fail(std::string("not valid JSON: ") + e.what());
        }
        Fields f(doc, root, {"objects"});
        const json* objects = f.get("objects");
        if (!objects || !objects->is_array()) root.fail("needs \"objects\": a list of objects");
        // A replaced object is dropped whole, its children included; nothing of it is merged into
        // the scene's object.
        json kept = json::array();
        for (const json& o : *objects)
            if (!(o.is_object() && o.contains("name") && o["name"].is_string() && own.count(o["name"].get<std::string>())))
                kept.push_back(o);
        // The block's objects join the same defs_ and byName_ as the scene's, so two blocks that
        // bring the same name fail as a duplicate.
        readObjects(kept, f.at("objects"), std::nullopt, 0);
    }
}

void Loader::readPaths(const json& j, const Place& place) {
    if (!j.is_object()) place.fail("needs an object of name -> list of [x, y]");
    for (auto& [name, points] : j.items()) {
        Place p = place.at(name);
        if (!points.is_array() || points.size() < 2) p.fail("needs a list of at least 2 points [x, y]");
        std::vector<Vec2> out;
        for (std::size_t i = 0; i < points.size(); ++i) out.push_back(vec2Of(points[i], p.item(i)));
        paths_.emplace_back(name, std::move(out));
    }
}

void Loader::readObjects(const json& list, const Place& place, std::optional<std::size_t> parent, int depth) {
    if (!list.is_array()) place.fail("needs a list of objects");
    // The top-level list has depth 0, so lists at depths 0 to 31 pass, and one at depth 32 fails
    // even when it is empty.
    if (depth >= kMaxDepth) place.fail("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    for (std::size_t i = 0; i < list.size(); ++i) readObject(list[i], Place{place.file, {}, place.item(i).field}, parent, depth);
}

// Reads one object and then its children. The definition is stored before the children are read,
// so a parent has a lower index than the objects nested in it, and a child that repeats its
// parent's name is caught as a duplicate.
void Loader::readObject(const json& j, Place place, std::optional<std::size_t> parent, int depth) {
    // Messages name the object by its place in the file until its name is known.
    const std::string path = place.field;
    Place anonymous{place.file, "object at " + path, {}};
    if (!j.is_object()) anonymous.fail("needs an object { \"name\": ... }");
    // The name is read straight from the JSON, ahead of the key check, so that an unknown key can
    // already be reported under the object's name.
    auto nameIt = j.find("name");
    if (nameIt == j.end()) anonymous.fail("needs \"name\"");
    ObjectDef d;
    d.name = textOf(*nameIt, anonymous.at("name"));
    if (d.name.empty()) anonymous.at("name").fail("must not be empty");
    d.place = Place{place.file, "object \"" + d.name + "\" (" + path + ")", {}};
    if (auto it = byName_.find(d.name); it != byName_.end())
        d.place.at("name").fail("duplicate name, also used by the " + defs_[it->second].place.object);
    Fields of(j, d.place, {"name", "tag", "active", "position", "rotation", "scale", "keep", "camera", "parent", "sprite",
                           "collider", "button", "sound", "particles", "animator", "image", "components", "children"});
    d.parent = parent;
    d.tag = of.text("tag");
    d.active = of.flag("active", true);
    d.keep = of.flag("keep", false);
    if (const json* cam = of.get("camera")) {
        if (!cam->is_boolean() || !cam->get<bool>()) of.at("camera").fail("needs true (leave it out otherwise)");
        d.camera = true;
    }
    if (const json* v = of.get("position")) d.position = vec3Of(*v, of.at("position"), 0);
    if (const json* v = of.get("rotation")) {
        // A single number turns the object about z: 45 gives {0, 0, 45}. A list of two leaves z at
        // 0, so [10, 20] gives {10, 20, 0}.
        if (v->is_number())
            d.rotation = {0, 0, static_cast<float>(numberOf(*v, of.at("rotation")))};
        else
            d.rotation = vec3Of(*v, of.at("rotation"), 0);
    }
    // The third value falls back to 1, not 0, so that [2, 2] becomes {2, 2, 1} and does not
    // flatten the object.
    if (const json* v = of.get("scale")) d.scale = vec3Of(*v, of.at("scale"), 1);
    if (const json* v = of.get("parent")) {
        if (parent) of.at("parent").fail("a nested object already has its parent");
        d.parentKey = textOf(*v, of.at("parent"));
        d.parentPlace = of.at("parent");
    }
    if (const json* v = of.get("sprite")) readSprite(d, Fields(*v, of.at("sprite"), {"image", "order", "colour", "flipX", "pixelsPerUnit"}));
    if (const json* v = of.get("collider"))
        readCollider(d, Fields(*v, of.at("collider"), {"size", "offset", "enabled", "solid", "round"}));
    if (const json* v = of.get("button"))
        readButton(d, Fields(*v, of.at("button"), {"onTap", "target", "arg", "enabled", "sound", "cancel"}));
    if (const json* v = of.get("sound"))
        readSound(d, Fields(*v, of.at("sound"), {"clip", "loop", "playOnCreate", "volume"}));
    if (const json* v = of.get("particles"))
        readParticles(d, Fields(*v, of.at("particles"),
                                {"image", "rate", "burst", "duration", "loop", "lifetime", "speed", "angle", "gravity",
                                 "size", "colours", "fadeOut", "area", "playOnCreate"}));
    if (const json* v = of.get("animator")) readAnimator(d, Fields(*v, of.at("animator"), {"clips", "default"}));
    if (const json* v = of.get("image")) readImage(d, Fields(*v, of.at("image"), {"image", "enabled"}));
    // Tested once both parts are read, so the order of the keys in the file does not matter.
    if (d.animator && !d.spriteImage) of.at("animator").fail("an animator needs a sprite on the same object");
    if (const json* list = of.get("components")) {
        Place p = of.at("components");
        if (!list->is_array()) p.fail("needs a list of components");
        for (std::size_t i = 0; i < list->size(); ++i) readComponent(d, (*list)[i], p.item(i));
    }
    // From the push below on, `d` is moved from, so the definition is reached through defs_[self].
    // An index is used because reading the children grows defs_, which can invalidate a reference
    // into it. `of` stays usable, as it has its own copy of the place.
    std::size_t self = defs_.size();
    byName_[d.name] = self;
    defs_.push_back(std::move(d));
    if (const json* children = of.get("children")) {
        if (!children->is_array()) defs_[self].place.at("children").fail("needs a list of objects");
        // The path grows with each level: the second child of objects[0] is reported as
        // objects[0].children[1].
        readObjects(*children, Place{place.file, {}, path + ".children"}, self, depth + 1);
    }
}

void Loader::readSprite(ObjectDef& d, const Fields& f) {
    const json* image = f.get("image");
    if (!image) f.place().fail("needs \"image\"");
    d.spriteImage = *cat_.image(imageOf(*image, f.at("image"), cat_));
    d.order = f.integer("order", 0);
    if (const json* c = f.get("colour")) d.colour = colourOf(*c, f.at("colour"));
    d.flipX = f.flag("flipX", false);
    d.pixelsPerUnit = static_cast<float>(f.number("pixelsPerUnit", kPixelsPerUnit));
    if (!(d.pixelsPerUnit >= 1 && d.pixelsPerUnit <= 100000)) f.at("pixelsPerUnit").fail("runs from 1 to 100000");
}

void Loader::readCollider(ObjectDef& d, const Fields& f) {
    ColliderDef c;
    if (const json* s = f.get("size")) {
        c.size = vec2Of(*s, f.at("size"));
        if (c.size.x <= 0 || c.size.y <= 0) f.at("size").fail("needs a positive width and height");
        d.colliderSized = true;
    }
    if (const json* o = f.get("offset")) c.offset = vec2Of(*o, f.at("offset"));
    c.enabled = f.flag("enabled", true);
    c.solid = f.flag("solid", false);
    c.round = f.flag("round", false);
    d.collider = c;
}

void Loader::readButton(ObjectDef& d, const Fields& f) {
    ButtonDef b;
    // Whether a script has this operation is left to checkButtons(), as the receiving object may
    // not have been read yet.
    b.onTap = f.requiredText("onTap");
    b.target = f.text("target");
    if (const json* a = f.get("arg")) b.arg = integerOf(*a, f.at("arg"));
    b.enabled = f.flag("enabled", true);
    b.sound = f.text("sound");
    b.cancel = f.flag("cancel", false);
    d.button = b;
    d.buttonPlace = f.place();
}

void Loader::readSound(ObjectDef& d, const Fields& f) {
    SoundDef s;
    s.clip = f.requiredText("clip");
    if (!cat_.hasSound(s.clip)) f.at("clip").fail("unknown sound \"" + s.clip + "\"");
    s.loop = f.flag("loop", false);
    s.playOnCreate = f.flag("playOnCreate", false);
    s.volume = static_cast<float>(f.number("volume", 1));
    if (s.volume < 0 || s.volume > 1) f.at("volume").fail("volume runs from 0 to 1");
    d.sound = s;
}

void Loader::readParticles(ObjectDef& d, const Fields& f) {
    ParticleDef p;
    const json* image = f.get("image");
    if (!image) f.place().fail("needs \"image\"");
    p.image = imageOf(*image, f.at("image"), cat_);
    // The fallback is the value ParticleDef starts with, so the defaults are kept in that struct
    // and not repeated here.
    p.rate = static_cast<float>(f.number("rate", p.rate));
    if (p.rate < 0 || p.rate > kMaxRate) f.at("rate").fail("rate runs from 0 to " + std::to_string(static_cast<int>(kMaxRate)));
    p.burst = f.integer("burst", p.burst);
    if (p.burst < 0 || p.burst > kMaxBurst) f.at("burst").fail("burst runs from 0 to " + std::to_string(kMaxBurst));
    p.duration = static_cast<float>(f.number("duration", p.duration));
    if (p.duration < 0) f.at("duration").fail("must not be negative");
    p.loop = f.flag("loop", p.loop);
    if (const json* v = f.get("lifetime")) {
        std::tie(p.lifetimeMin, p.lifetimeMax) = rangeOf(*v, f.at("lifetime"));
        if (p.lifetimeMin <= 0) f.at("lifetime").fail("lifetimes must be positive");
        // Too long a lifetime is cut with a warning instead of failing the load: [2, 20] becomes
        // [2, 10], and [12, 20] becomes [10, 10], which keeps the minimum from passing the
        // maximum.
        if (p.lifetimeMax > kMaxLifetime) {
            p.lifetimeMax = kMaxLifetime;
            p.lifetimeMin = std::min(p.lifetimeMin, kMaxLifetime);
            engine_.log(LogLevel::Warning, f.at("lifetime").message("capped at " + std::to_string(static_cast<int>(kMaxLifetime)) + " s"));
        }
    }
    // Estimates the most particles alive at once, and has to follow the lifetime cap because it
    // uses the capped maximum. With a rate of 500, a lifetime of up to 10 s and a burst of 200,
    // the estimate is 5200, so the rate drops to (2000 - 200) / 10 = 180 per second. The burst is
    // left as the file gives it.
    if (double live = p.rate * p.lifetimeMax + p.burst; live > kMaxLiveParticles) {
        p.rate = static_cast<float>(std::max(0.0, (kMaxLiveParticles - p.burst) / p.lifetimeMax));
        std::ostringstream why;
        why << "capped at " << p.rate << " per second so that at most " << kMaxLiveParticles << " particles live at once";
        engine_.log(LogLevel::Warning, f.at("rate").message(why.str()));
    }
    if (const json* v = f.get("speed")) std::tie(p.speedMin, p.speedMax) = rangeOf(*v, f.at("speed"));
    if (const json* v = f.get("angle")) std::tie(p.angleMin, p.angleMax) = rangeOf(*v, f.at("angle"));
    p.gravity = static_cast<float>(f.number("gravity", p.gravity));
    if (const json* v = f.get("size")) {
        auto n = numbersOf(*v, f.at("size"), 2, 2, "[start, end]");
        if (n[0] < 0 || n[1] < 0) f.at("size").fail("sizes must not be negative");
        p.sizeStart = n[0];
        p.sizeEnd = n[1];
    }
    if (const json* v = f.get("colours")) {
        Place place = f.at("colours");
        if (!v->is_array() || v->empty()) place.fail("needs a list of at least one [r, g, b, a]");
        // The file's colours replace the default ones instead of being added to them.
        p.colours.clear();
        for (std::size_t i = 0; i < v->size(); ++i) p.colours.push_back(colourOf((*v)[i], place.item(i)));
    }
    p.fadeOut = static_cast<float>(f.number("fadeOut", p.fadeOut));
    if (p.fadeOut < 0 || p.fadeOut > 1) f.at("fadeOut").fail("fadeOut runs from 0 to 1");
    if (const json* v = f.get("area")) {
        p.area = vec2Of(*v, f.at("area"));
        if (p.area.x < 0 || p.area.y < 0) f.at("area").fail("must not be negative");
    }
    p.playOnCreate = f.flag("playOnCreate", false);
    d.particles = p;
}

void Loader::readAnimator(ObjectDef& d, const Fields& f) {
    AnimatorDef a;
    const json* clips = f.get("clips");
    if (!clips || !clips->is_object() || clips->empty()) f.at("clips").fail("needs an object of at least one clip");
    // Each clip gets a Fields of its own, so an unknown key in it is reported with the clip's name
    // in the path. Clip names are free, which is why "clips" itself has no list of allowed keys.
    for (auto& [name, j] : clips->items()) {
        Fields c(j, f.at("clips").at(name), {"frames", "fps", "loop"});
        Clip clip;
        const json* frames = c.get("frames");
        if (!frames || !frames->is_array() || frames->empty()) c.at("frames").fail("needs a list of at least one image");
        for (std::size_t i = 0; i < frames->size(); ++i) clip.frames.push_back(imageOf((*frames)[i], c.at("frames").item(i), cat_));
        clip.fps = static_cast<float>(c.number("fps", clip.fps));
        if (clip.fps <= 0 || clip.fps > 240) c.at("fps").fail("fps runs from above 0 to 240");
        clip.loop = c.flag("loop", clip.loop);
        a.clips[name] = std::move(clip);
    }
    // A named default must be one of the clips, and a lone clip needs no naming. With two clips,
    // say "idle" and "run", a missing "default" is an error, as nothing says which should come
    // first.
    if (f.has("default")) {
        a.defaultClip = f.text("default");
        if (!a.clips.count(a.defaultClip)) f.at("default").fail("no clip named \"" + a.defaultClip + "\"");
    } else if (a.clips.size() == 1) {
        a.defaultClip = a.clips.begin()->first;
    } else {
        f.place().fail("needs \"default\": it has more than one clip");
    }
    d.animator = std::move(a);
}

void Loader::readImage(ObjectDef& d, const Fields& f) {
    const json* image = f.get("image");
    if (!image) f.place().fail("needs \"image\"");
    d.image = {imageOf(*image, f.at("image"), cat_), f.flag("enabled", true)};
}

void Loader::readComponent(ObjectDef& d, const json& j, const Place& place) {
    if (!j.is_object()) place.fail("needs an object { \"type\": TYPE, ... }");
    // Read without a Fields, because the allowed keys depend on the type: they are the fields it
    // was registered with, matched one by one in the loop below.
    auto typeIt = j.find("type");
    if (typeIt == j.end()) place.fail("needs \"type\"");
    std::string type = textOf(*typeIt, place.at("type"));
    const ComponentType* kind = engine_.components().find(type);
    if (!kind) place.at("type").fail("unknown component \"" + type + "\"");
    ComponentDef c{kind->make(), type, {}, place};
    if (!c.component) place.at("type").fail("component \"" + type + "\" could not be made");
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        Place p = place.at(key);
        auto spec = std::find_if(kind->fields.begin(), kind->fields.end(), [&key = key](const FieldSpec& s) { return s.name == key; });
        if (spec == kind->fields.end()) p.fail("unknown field of " + type);
        FieldSetting s{key, spec->kind, {}, {}};
        // None of the field kinds is written as a JSON object, so an object here can only mean
        // {"setting": NAME}. The setting's value is copied now, and a later change to the setting
        // does not reach the component through this field.
        if (value.is_object()) {
            Fields ref(value, p, {"setting"});
            std::string name = ref.requiredText("setting");
            auto v = settingValue(engine_.settings(), name);
            if (!v) ref.at("setting").fail("unknown setting \"" + name + "\"");
            if (!kindOf(*v, spec->kind)) p.fail("setting \"" + name + "\" is not " + kindName(spec->kind));
            s.value = *v;
        } else {
            switch (spec->kind) {
                // The named object may not have been read yet, so the name is stored beside an
                // empty reference. checkReferences() tests the name, and build() puts the real
                // object in.
                case FieldKind::Object: s.objectName = textOf(value, p); s.value = ObjectRef{}; break;
                case FieldKind::String: s.value = textOf(value, p); break;
                case FieldKind::Number: s.value = numberOf(value, p); break;
                case FieldKind::Integer: s.value = integerOf(value, p); break;
                case FieldKind::Boolean: s.value = flagOf(value, p); break;
            }
        }
        c.fields.push_back(std::move(s));
    }
    // build() calls setField() without testing its cast, so a component that has fields but cannot
    // take them must be stopped here.
    if (!c.fields.empty() && !dynamic_cast<Configurable*>(c.component.get()))
        place.fail("component \"" + type + "\" takes no fields");
    d.components.push_back(std::move(c));
}

void Loader::resolveParents() {
    for (ObjectDef& d : defs_) {
        if (d.parentKey.empty()) continue;
        std::size_t p = indexOf(d.parentKey);
        if (p == SIZE_MAX) d.parentPlace.fail("no object \"" + d.parentKey + "\" in the scene");
        d.parent = p;
    }
    // Walks up from each object. With A under B and B under A, the walk from A comes back to A at
    // the second step. A walk that enters a loop further up does not return to its start, so the
    // step count ends it. An object comes before those nested in it, so the first one caught has a
    // "parent" key of its own and parentPlace is filled in.
    for (std::size_t i = 0; i < defs_.size(); ++i) {
        std::size_t at = i;
        for (std::size_t steps = 0; defs_[at].parent; ++steps) {
            at = *defs_[at].parent;
            if (at == i || steps > defs_.size()) defs_[i].parentPlace.fail("parents form a loop");
        }
    }
}

// The scene's controlling script sits on the object named like it; the
// loader adds it there (making that object if the file has none) unless the
// file already lists it.
void Loader::attachSceneScript(const Place& place) {
    const ComponentType* kind = engine_.components().find(script_);
    if (!kind) place.fail("unknown component \"" + script_ + "\"");
    std::size_t at = indexOf(script_);
    if (at == SIZE_MAX) {
        // Apart from its name and place the object keeps the defaults: no parent, at the origin,
        // scale 1, active. It goes to the end of defs_.
        ObjectDef d;
        d.name = script_;
        d.place = Place{&file_, "object \"" + script_ + "\" (made for the scene's script)", {}};
        at = defs_.size();
        byName_[script_] = at;
        defs_.push_back(std::move(d));
    }
    ObjectDef& d = defs_[at];
    // Compared by type name, so a script the file lists with fields of its own is kept and not
    // attached twice.
    bool listed = std::any_of(d.components.begin(), d.components.end(), [&](const ComponentDef& c) { return c.type == script_; });
    if (!listed) d.components.push_back(ComponentDef{kind->make(), script_, {}, place});
}

// An empty name is no way to write "no object": it fails like any other unknown name, since
// objects cannot have empty names.
void Loader::checkReferences() {
    for (ObjectDef& d : defs_)
        for (ComponentDef& c : d.components)
            for (FieldSetting& s : c.fields)
                if (s.kind == FieldKind::Object && std::holds_alternative<ObjectRef>(s.value) && indexOf(s.objectName) == SIZE_MAX)
                    c.place.at(s.name).fail("no object \"" + s.objectName + "\" in the scene");
}

void Loader::checkButtons() {
    for (ObjectDef& d : defs_) {
        if (!d.button) continue;
        const ButtonDef& b = *d.button;
        if (!b.sound.empty()) {
            std::size_t s = indexOf(b.sound);
            if (s == SIZE_MAX) d.buttonPlace.at("sound").fail("no object \"" + b.sound + "\" in the scene");
            if (!defs_[s].sound) d.buttonPlace.at("sound").fail("\"" + b.sound + "\" has no sound to play");
        }
        // The script's name is also the name of the object that carries it, so it can stand in for
        // a missing target.
        std::string target = b.target.empty() ? script_ : b.target;
        // Blames the key that chose the target: "target" when the file gives one, otherwise
        // "onTap".
        Place where = d.buttonPlace.at(b.target.empty() ? "onTap" : "target");
        if (target.empty()) where.fail("no target, and the scene has no script to receive \"" + b.onTap + "\"");
        std::size_t t = indexOf(target);
        if (t == SIZE_MAX) where.fail("no object \"" + target + "\" in the scene");
        // The first script on the target that has the operation settles whether an argument is
        // needed; components that are not scripts are passed over.
        Script* receiver = nullptr;
        for (ComponentDef& c : defs_[t].components)
            if (auto* s = dynamic_cast<Script*>(c.component.get()); s && s->hasOperation(b.onTap)) {
                receiver = s;
                break;
            }
        if (!receiver) d.buttonPlace.at("onTap").fail("no script on \"" + target + "\" has the operation \"" + b.onTap + "\"");
        // The argument must match in both directions: one too many fails here and one missing
        // fails below, so neither waits for the first tap.
        if (b.arg && !receiver->takesInt(b.onTap))
            d.buttonPlace.at("arg").fail("operation \"" + b.onTap + "\" takes no argument");
        if (!b.arg && receiver->takesInt(b.onTap))
            d.buttonPlace.at("onTap").fail("operation \"" + b.onTap + "\" needs an \"arg\"");
    }
}

// A path is not an object: one a script follows and the file lacks would
// otherwise fail only when the move starts, well into play.
void Loader::checkPaths(const Place& place) {
    for (ObjectDef& d : defs_)
        for (ComponentDef& c : d.components)
            if (auto* s = dynamic_cast<Script*>(c.component.get()))
                for (const std::string& name : s->pathsFollowed())
                    if (std::none_of(paths_.begin(), paths_.end(), [&](const auto& p) { return p.first == name; }))
                        place.fail("no path \"" + name + "\", which " + c.type + " moves objects along");
}

// Everything is checked: from here on nothing fails.
void Loader::build() {
    scene_.setScriptName(script_);
    for (auto& [name, points] : paths_) scene_.addPath(name, std::move(points));
    // Parents first, otherwise in file order (which also breaks draw-order ties).
    for (std::size_t made = 0; made < defs_.size();) {
        // Each pass makes the objects whose parent already exists. For C under B, B under A,
        // listed in the order C, B, A, the first pass makes A, the second B and the third C. The
        // outer loop ends because resolveParents() has ruled out loops, so each pass makes at
        // least one object.
        for (ObjectDef& d : defs_) {
            if (d.built || (d.parent && !defs_[*d.parent].built)) continue;
            d.built = &scene_.create(d.name, d.tag, d.parent ? defs_[*d.parent].built : nullptr);
            ++made;
        }
    }
    for (ObjectDef& d : defs_) {
        Object& o = *d.built;
        o.setLocalPosition(d.position);
        o.setLocalEuler(d.rotation);
        o.setLocalScale(d.scale);
        if (d.spriteImage) {
            o.setSprite(*d.spriteImage, d.colour, d.order);
            o.sprite()->setFlipX(d.flipX);
            o.sprite()->setPixelsPerUnit(d.pixelsPerUnit);
        }
        if (d.collider) {
            // Read after the sprite has its pixels per unit, so the size is that of the finished
            // sprite. With neither a size nor a sprite, the ColliderDef's own default size stays.
            if (!d.colliderSized && d.spriteImage) d.collider->size = o.sprite()->size();
            o.setCollider(*d.collider);
        }
        if (d.button) o.setButton(*d.button);
        if (d.sound) o.setSound(*d.sound);
        if (d.particles) o.setParticles(*d.particles);
        if (d.animator) o.setAnimator(*d.animator);
        if (d.image) o.setImage(d.image->first, d.image->second);
        if (d.camera) o.setCamera();
        if (d.keep) o.keepAcrossLoads();
    }
    // A second round over the objects, so that each one exists with its parts in place before a
    // component is attached or a field set to refer to it.
    for (ObjectDef& d : defs_) {
        for (ComponentDef& c : d.components) {
            // Ownership passes to the object here and c.component becomes null, so the lines below
            // work on the returned reference.
            Component& added = d.built->attach(std::move(c.component));
            // Null for components that take no fields; their field list is empty, as readComponent
            // made sure, so the loop below does not touch the pointer.
            auto* configurable = dynamic_cast<Configurable*>(&added);
            for (FieldSetting& s : c.fields) {
                if (s.kind == FieldKind::Object && std::holds_alternative<ObjectRef>(s.value))
                    s.value = ObjectRef(defs_[indexOf(s.objectName)].built);
                configurable->setField(s.name, s.value);
            }
        }
    }
    // Done last, so that objects are switched off with their components attached and their fields
    // set.
    for (ObjectDef& d : defs_) {
        if (!d.active) d.built->setActive(false);
    }
}

}  // namespace

// Works in two passes, because an entry may lead to a scene listed further down: the first reads
// the entries and collects their indices, the second fills in the default successor and checks
// that each target exists.
std::vector<SceneListEntry> loadSceneList(const fs::path& assetsDir) {
    const fs::path file = assetsDir / "scenes" / "list.json";
    const std::string name = file.string();
    std::string text = readSceneFile(file);
    Place root{&name, {}, {}};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        root.fail(std::string("not valid JSON: ") + e.what());
    }
    Fields f(doc, root, {"scenes"});
    const json* scenes = f.get("scenes");
    if (!scenes || !scenes->is_array()) f.at("scenes").fail("needs a list of { \"index\": N, \"file\": NAME }");
    std::vector<SceneListEntry> out;
    std::set<int> seen;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        Place p = f.at("scenes").item(i);
        Fields e((*scenes)[i], p, {"index", "file", "leadsTo"});
        if (!e.has("index")) p.fail("needs \"index\"");
        int index = integerOf(*e.get("index"), e.at("index"));
        if (index < 0) e.at("index").fail("must not be negative");
        // insert() reports whether the index was new, so one call both records it and finds a
        // duplicate.
        if (!seen.insert(index).second) e.at("index").fail("index " + std::to_string(index) + " is listed twice");
        // The file may be left out, in which case the entry is kept with an empty name.
        std::string sceneFile = e.text("file");
        // Two dots are refused anywhere in the name, so "a..b.json" fails too, and so does a
        // leading slash, which would make the path absolute.
        if (sceneFile.find("..") != std::string::npos || (!sceneFile.empty() && sceneFile.front() == '/'))
            e.at("file").fail("must name a file inside scenes/");
        std::vector<int> leadsTo;
        if (const json* to = e.get("leadsTo")) {
            if (!to->is_array() || to->empty()) e.at("leadsTo").fail("needs a list of scene indices");
            for (std::size_t k = 0; k < to->size(); ++k) leadsTo.push_back(integerOf((*to)[k], e.at("leadsTo").item(k)));
        }
        out.push_back({index, sceneFile, std::move(leadsTo)});
    }
    // Play goes on to the next entry unless the entry says otherwise.
    for (std::size_t i = 0; i < out.size(); ++i) {
        Place p = f.at("scenes").item(i);
        // The modulus leads the last entry back to the first: with three entries, the one at
        // position 2 goes on to (2 + 1) % 3 = 0. It is the position that counts here, while the
        // value stored is that entry's scene index.
        if (out[i].leadsTo.empty()) out[i].leadsTo.push_back(out[(i + 1) % out.size()].index);
        for (std::size_t k = 0; k < out[i].leadsTo.size(); ++k)
            if (!seen.contains(out[i].leadsTo[k]))
                p.at("leadsTo").item(k).fail("scene " + std::to_string(out[i].leadsTo[k]) + " is not in the list");
    }
    return out;
}

// fileName is more than a label for messages: the blocks folder is looked up beside it, so it must
// be the scene's real path.
void buildScene(Engine& engine, Scene& scene, const std::string& text, const std::string& fileName) {
    Loader(engine, scene, fileName).load(text);
}

// A scene's JSON together with the path it came from. It is handed out as const and the Loader
// only reads it, so one parse can serve more than one build.
struct ParsedScene {
    std::filesystem::path file;
    json doc;
};

// Gives a null pointer when the file cannot be read or is not valid JSON, and the reason is
// dropped. A caller that needs it must go through readSceneFile() and build from the text, which
// reports the fault.
std::shared_ptr<const ParsedScene> parseScene(const std::filesystem::path& file) {
    try {
        return std::make_shared<const ParsedScene>(ParsedScene{file, json::parse(readFile(file, kMaxDataFileBytes))});
    } catch (const FileError&) {
    } catch (const json::exception&) {
    }
    return nullptr;
}

// Compares the paths as written, without asking the file system, so two spellings of the same file
// count as different.
bool parsedFrom(const ParsedScene& parsed, const std::filesystem::path& file) { return parsed.file == file; }

// Saves reading and parsing the scene's own file; the blocks it names are still read from disk
// during this call. The checks run in full, as for a build from text.
void buildScene(Engine& engine, Scene& scene, const ParsedScene& parsed, const std::string& fileName) {
    Loader(engine, scene, fileName).load(parsed.doc);
}

// Turns a FileError into a SceneError with the same message, so that callers have one exception
// type to catch for a scene that cannot be loaded.
std::string readSceneFile(const fs::path& file) {
    try {
        return readFile(file, kMaxDataFileBytes);
    } catch (const FileError& e) {
        throw SceneError(e.what());
    }
}

}  // namespace engine
