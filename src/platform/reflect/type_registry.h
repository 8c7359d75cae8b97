#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflect/type_builder.h"

namespace sb {

// The one registry of component types. Scene loading, cloning, callback lists, the scene
// checker and the dump all read it; nothing else keeps a list of fields.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    // Registers T under `name`; T may declare `static void reflect(TypeBuilder<T>&)`. A type
    // registered before keeps its first entry.
    template <class T>
    TypeInfo& add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        return add(std::move(name), typeid(T), &detail::fillTypeInfo<T>);
    }
    TypeInfo& add(std::string name, std::type_index type, void (*fill)(TypeInfo&));
    // Lets files that still name a type by what it was called before it was renamed load as
    // the type now registered as `current`; whatever is written uses the current name. False
    // when `current` is not registered or `former` is some type's name now.
    bool addFormerName(std::string former, std::string_view current);

    // A type by its name or by a former name.
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::string, TypeInfo*, std::less<>> byFormerName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

std::string demangledName(const char* mangledName);

}  // namespace sb
