#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace sb {

class Component;
class Object;

// Maps an object of a cloned tree to its copy; objects outside the tree map to themselves.
using RefRemap = std::function<Object*(Object*)>;

// What the scene needs to know of a component type to make, tick, order and clone its
// components. The reflection layer describes the rest (fields, operations, checks) in the
// TypeInfo that extends this, so the scene never reaches into the registry.
struct ComponentType {
    virtual ~ComponentType() = default;

    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    int executionOrder = 0;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;

    // Copies the described fields of `src` into `dst`, both of this type.
    virtual void copyFields(Component& dst, const Component& src) const = 0;
    // Passes every reference that `c`'s described fields hold through `remap`.
    virtual void remapFields(Component& c, const RefRemap& remap) const = 0;
};

// The type of T, described the first time it is asked for. Defined where types are described
// (platform/reflect/type_builder.h, which every component's header includes).
template <class T>
const ComponentType& componentTypeOf();

}  // namespace sb
