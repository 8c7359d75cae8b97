#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/reflect/arg.h"
#include "platform/reflect/field_codec.h"
#include "platform/scene/component.h"

// What a component type declares about itself: its fields and operations, filled in by its
// own `reflect()`. Every component includes this; the registry that keeps the types
// (type_registry.h) is for the few places that look types up.
namespace sb {

// Reads and writes one reflected field of a component, whatever its C++ type.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual void read(Component& c, const nlohmann::json& j, ReadContext& ctx) const = 0;
    virtual void write(const Component& c, WriteContext& ctx, nlohmann::json& out) const = 0;
    virtual bool equal(const Component& a, const Component& b) const = 0;
    virtual void copy(Component& dst, const Component& src) const = 0;
    virtual void remap(Component& c, const RefRemap& remap) const = 0;
};

struct FieldInfo {
    std::string name;
    std::string typeName;  // "float", "list of templates", "entity", ...
    std::unique_ptr<FieldAccess> access;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const ArgValue&)> invoke;
};

// Everything the engine knows about one component type: how to make one, its fields and
// defaults, the operations scenes may bind, which ticks it has and its execution order.
struct TypeInfo final : ComponentType {
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Optional: what a template's component expects of its entity and fields, each unmet
    // expectation appended as a sentence. The scene checker warns with them.
    std::function<void(const Component&, std::vector<std::string>&)> templateCheck;
    // Optional: what makes a loaded component do nothing although its file is sound, each
    // appended as a sentence. The loader warns with them at the component's JSON path.
    std::function<void(const Component&, std::vector<std::string>&)> loadCheck;
    // A default-made instance, to tell which field values differ from the defaults.
    std::unique_ptr<Component> prototype;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
    void copyFields(Component& dst, const Component& src) const override;
    void remapFields(Component& c, const RefRemap& remap) const override;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(std::string name, M T::*member);
    // A number field whose value sizes memory or a loop: files and scripts may only set it
    // within [lo, hi], anything else is reported as a fault of the file.
    template <class M>
    requires std::is_arithmetic_v<M> TypeBuilder& field(std::string name, M T::*member, M lo, M hi);
    // A vector field whose every component must lie within [lo, hi].
    TypeBuilder& field(std::string name, Vector3 T::*member, float lo, float hi);
    // A colour field whose every channel must lie within [lo, hi].
    TypeBuilder& field(std::string name, Color T::*member, float lo, float hi);
    TypeBuilder& operation(std::string name, void (T::*fn)());
    TypeBuilder& operation(std::string name, void (T::*fn)(int));
    TypeBuilder& operation(std::string name, void (T::*fn)(bool));
    TypeBuilder& operation(std::string name, void (T::*fn)(float));
    TypeBuilder& operation(std::string name, void (T::*fn)(std::string));
    // Lower values run earlier in every phase of a frame.
    TypeBuilder& executionOrder(int order) {
        info_.executionOrder = order;
        return *this;
    }
    TypeBuilder& templateCheck(
        std::function<void(const Component&, std::vector<std::string>&)> check) {
        info_.templateCheck = std::move(check);
        return *this;
    }
    TypeBuilder& loadCheck(std::function<void(const Component&, std::vector<std::string>&)> check) {
        info_.loadCheck = std::move(check);
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class C, class M>
class MemberField final : public FieldAccess {
public:
    explicit MemberField(M C::*member) : member_(member) {}
    void read(Component& c, const nlohmann::json& j, ReadContext& ctx) const override {
        FieldCodec<M>::read(static_cast<C&>(c).*member_, j, ctx);
    }
    void write(const Component& c, WriteContext& ctx, nlohmann::json& out) const override {
        FieldCodec<M>::write(static_cast<const C&>(c).*member_, ctx, out);
    }
    bool equal(const Component& a, const Component& b) const override {
        return FieldCodec<M>::equal(static_cast<const C&>(a).*member_,
                                    static_cast<const C&>(b).*member_);
    }
    void copy(Component& dst, const Component& src) const override {
        static_cast<C&>(dst).*member_ = static_cast<const C&>(src).*member_;
    }
    void remap(Component& c, const RefRemap& remap) const override {
        FieldCodec<M>::remap(static_cast<C&>(c).*member_, remap);
    }

private:
    M C::*member_;
};

template <class M>
bool withinBounds(M v, M lo, M hi) {
    return v >= lo && v <= hi;
}
// A vector is within bounds when each of its components is.
inline bool withinBounds(Vector3 v, float lo, float hi) {
    return withinBounds(v.x, lo, hi) && withinBounds(v.y, lo, hi) && withinBounds(v.z, lo, hi);
}
// A colour likewise, alpha included.
inline bool withinBounds(Color c, float lo, float hi) {
    return withinBounds(c.r, lo, hi) && withinBounds(c.g, lo, hi) && withinBounds(c.b, lo, hi) &&
           withinBounds(c.a, lo, hi);
}

template <class C, class M, class B = M>
class BoundedField final : public FieldAccess {
public:
    BoundedField(M C::*member, B lo, B hi) : inner_(member), member_(member), lo_(lo), hi_(hi) {}
    void read(Component& c, const nlohmann::json& j, ReadContext& ctx) const override {
        M v = static_cast<C&>(c).*member_;
        FieldCodec<M>::read(v, j, ctx);
        if (!withinBounds(v, lo_, hi_)) {
            outOfRangeError(ctx, j, lo_, hi_);
            return;
        }
        static_cast<C&>(c).*member_ = v;
    }
    void write(const Component& c, WriteContext& ctx, nlohmann::json& out) const override {
        inner_.write(c, ctx, out);
    }
    bool equal(const Component& a, const Component& b) const override { return inner_.equal(a, b); }
    void copy(Component& dst, const Component& src) const override { inner_.copy(dst, src); }
    void remap(Component& c, const RefRemap& remap) const override { inner_.remap(c, remap); }

private:
    MemberField<C, M> inner_;
    M C::*member_;
    B lo_, hi_;
};

template <class T>
template <class M>
requires std::is_arithmetic_v<M> TypeBuilder<T>
&TypeBuilder<T>::field(std::string name, M T::*member, M lo, M hi) {
    info_.fields.push_back({std::move(name), FieldCodec<M>::typeName(),
                            std::make_unique<BoundedField<T, M>>(member, lo, hi)});
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::field(std::string name, Vector3 T::*member, float lo, float hi) {
    info_.fields.push_back({std::move(name), FieldCodec<Vector3>::typeName(),
                            std::make_unique<BoundedField<T, Vector3, float>>(member, lo, hi)});
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::field(std::string name, Color T::*member, float lo, float hi) {
    info_.fields.push_back({std::move(name), FieldCodec<Color>::typeName(),
                            std::make_unique<BoundedField<T, Color, float>>(member, lo, hi)});
    return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::field(std::string name, M T::*member) {
    info_.fields.push_back(
        {std::move(name), FieldCodec<M>::typeName(), std::make_unique<MemberField<T, M>>(member)});
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::operation(std::string name, void (T::*fn)()) {
    info_.operations.push_back(
        {std::move(name), ArgKind::None,
         [fn](Component& c, const ArgValue&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
}
template <class T>
TypeBuilder<T>& TypeBuilder<T>::operation(std::string name, void (T::*fn)(int)) {
    info_.operations.push_back(
        {std::move(name), ArgKind::Int,
         [fn](Component& c, const ArgValue& a) { (static_cast<T&>(c).*fn)(a.i); }});
    return *this;
}
template <class T>
TypeBuilder<T>& TypeBuilder<T>::operation(std::string name, void (T::*fn)(bool)) {
    info_.operations.push_back(
        {std::move(name), ArgKind::Bool,
         [fn](Component& c, const ArgValue& a) { (static_cast<T&>(c).*fn)(a.b); }});
    return *this;
}
template <class T>
TypeBuilder<T>& TypeBuilder<T>::operation(std::string name, void (T::*fn)(float)) {
    info_.operations.push_back(
        {std::move(name), ArgKind::Float,
         [fn](Component& c, const ArgValue& a) { (static_cast<T&>(c).*fn)(a.f); }});
    return *this;
}
template <class T>
TypeBuilder<T>& TypeBuilder<T>::operation(std::string name, void (T::*fn)(std::string)) {
    info_.operations.push_back(
        {std::move(name), ArgKind::String,
         [fn](Component& c, const ArgValue& a) { (static_cast<T&>(c).*fn)(a.s); }});
    return *this;
}

namespace detail {
template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
    T::reflect(b);
};

template <class T>
void fillTypeInfo(TypeInfo& info) {
    info.cppType = typeid(T);
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    // A tick counts as present when T (or a base between it and Component) overrides it.
    info.hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
    info.hasFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
    if constexpr (Reflectable<T>) {
        TypeBuilder<T> builder(info);
        T::reflect(builder);
    }
    info.prototype = info.create();
}
}  // namespace detail

// The registry's entry for T, registered under its C++ name if nobody registered it yet
// (components that tests make in code). Defined beside the registry.
const TypeInfo& registeredType(std::type_index type, void (*fill)(TypeInfo&));

template <class T>
const TypeInfo& typeInfoOf() {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    return registeredType(typeid(T), &detail::fillTypeInfo<T>);
}

template <class T>
const ComponentType& componentTypeOf() {
    return typeInfoOf<T>();
}

}  // namespace sb
