/*
 * Looks component types up in one name-keyed map; create() goes through find(), so an unknown name
 * gives a null pointer from both, and names() comes out in the map's sorted order.
 */
#include "engine/data/component_registry.h"

namespace engine {

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const {
    const ComponentType* type = find(name);
    return type ? type->make() : nullptr;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(types_.size());
    for (const auto& [name, type] : types_) out.push_back(name);
    return out;
}

}  // namespace engine
