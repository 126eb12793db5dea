// Component types by name, so that scene files and scripts can add them.
// A type declares the fields a scene file may set on it. A type is
// registered under its own typeName(), so the two cannot drift apart.
//
//   registry.add<RateMenu>({{"menu", FieldKind::Object}, {"Stars", FieldKind::Object}});   // "RateMenu"
//   auto c = registry.create("RateMenu");
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

enum class FieldKind { Object, String, Number, Integer, Boolean };

// An object reference, text, number, integer or flag from a scene file.
using FieldValue = std::variant<ObjectRef, std::string, double, int, bool>;

struct FieldSpec {
    std::string name;
    FieldKind kind;
};

// Components that take fields from scene data implement this as well.
class Configurable {
public:
    virtual ~Configurable() = default;
    virtual void setField(std::string_view name, const FieldValue& value) = 0;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldSpec> fields;
};

class ComponentRegistry {
public:
    template <class T>
    void add(std::vector<FieldSpec> fields = {}) {
        addAs<T>(std::string(T().typeName()), std::move(fields));
    }
    // Under another name (a stand-in in a test); registering a name again replaces it.
    template <class T>
    void addAs(std::string name, std::vector<FieldSpec> fields = {}) {
        types_[name] = ComponentType{name, [] { return std::make_unique<T>(); }, std::move(fields)};
    }
    const ComponentType* find(std::string_view name) const;
    std::unique_ptr<Component> create(std::string_view name) const;  // nullptr if unknown
    std::vector<std::string> names() const;

private:
    std::map<std::string, ComponentType, std::less<>> types_;
};

}  // namespace engine
