/*
 * Keeps one TypeInfo for each registered component type and finds it by current name, former name
 * or C++ type. An entry is made on the first request for its type, filled by the callback passed
 * in, and then owned by the registry while the lookup maps hold plain pointers to it. Copying and
 * remapping a component walk the field list of its entry.
 */
#include "platform/reflect/type_registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/scene/entity.h"

namespace sb {

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "int";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::Float:
            return "float";
        case ArgKind::String:
            return "string";
    }
    // Reached only by a value that has no case above.
    return "?";
}

// Returns the first match in declaration order, or null. The pointer goes into the vector, so
// adding fields can invalidate it.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

// Both components must be of this type, since the field accessors cast without checking.
// References are copied as they are and keep their old targets until remapFields runs.
void TypeInfo::copyFields(Component& dst, const Component& src) const {
    for (const FieldInfo& f : fields)
        f.access->copy(dst, src);
}

void TypeInfo::remapFields(Component& c, const RefRemap& remap) const {
    for (const FieldInfo& f : fields)
        f.access->remap(c, remap);
}

// Every component's type is made by the registry, so the scene's view of it is a TypeInfo.
const TypeInfo& Component::type() const {
    return static_cast<const TypeInfo&>(*type_);
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

// A type that is already present keeps its first name, and fill is not run again.
TypeInfo& TypeRegistry::add(std::string name, std::type_index type, void (*fill)(TypeInfo&)) {
    if (auto it = byType_.find(type); it != byType_.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    // Must come before the map entries and the prototype link below, because fill sets cppType and
    // creates the prototype.
    fill(*info);
    TypeInfo& ref = *info;
    byName_[ref.name] = &ref;
    byType_[ref.cppType] = &ref;
    ref.prototype->type_ = &ref;
    // Moving the pointer leaves the TypeInfo where it is, so ref and the map entries stay valid.
    types_.push_back(std::move(info));
    return ref;
}

const TypeInfo& registeredType(std::type_index type, void (*fill)(TypeInfo&)) {
    TypeRegistry& registry = TypeRegistry::instance();
    if (const TypeInfo* known = registry.find(type)) return *known;
    return registry.add(demangledName(type.name()), type, fill);
}

// The current name must be registered first, and a name in use by a registered type is refused.
// Another former name does not count as current.
bool TypeRegistry::addFormerName(std::string former, std::string_view current) {
    auto it = byName_.find(current);
    if (it == byName_.end() || byName_.count(former)) return false;
    byFormerName_[std::move(former)] = it->second;
    return true;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    // Current names win, so a type registered later under a former name hides that alias.
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    auto it = byFormerName_.find(name);
    return it == byFormerName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_)
        out.push_back(t.get());
    return out;
}

// Falls back to the mangled text when demangling fails. The demangler allocates its result with
// malloc, hence the free, which also accepts null. "sb::Door" becomes "Door".
std::string demangledName(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : mangled;
    std::free(text);
    // Types of the engine read better without the namespace.
    if (out.rfind("sb::", 0) == 0) out = out.substr(4);
    return out;
}

}  // namespace sb
