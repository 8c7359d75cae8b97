#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_type.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;
class Component;
struct TypeInfo;

// What a field reader needs from the file being loaded: where it is (for error messages),
// a way to report a fault, deferred reference resolution and asset loading.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Records a fault at the current JSON path; loading then fails as a whole.
    virtual void error(const std::string& message) = 0;
    // Resolves an entity id of this file once the whole file is built.
    virtual void resolveEntity(const std::string& id, std::function<void(Entity*)> assign) = 0;
    // Loads (once) an asset of `type` from a path relative to assets/; nullptr after an error.
    virtual std::shared_ptr<const void> loadAsset(std::type_index type,
                                                  const std::string& path) = 0;

    // Current JSON path, "$.entities[0].components[2].mass"; codecs extend it for elements.
    std::string path;
};

class WriteContext {
public:
    virtual ~WriteContext() = default;
    // The id under which an entity is written, or null when it lies outside what is written.
    virtual void writeId(const Entity* e, nlohmann::json& out) = 0;
};

const char* jsonTypeName(const nlohmann::json& j);
// Reports "expected <what>, got <json type>" at the context's path.
void expectedError(ReadContext& ctx, const char* what, const nlohmann::json& j);
// The written id of the entity that carries a component.
void writeOwnerId(WriteContext& ctx, const Component* c, nlohmann::json& out);

// The JSON library stays out of this header, which every component includes: the codecs'
// templates reach their values through these few calls, compiled once.
// A name field that may be null (an entity id, an asset path); anything else is an error.
enum class NameRead { Null, Name, Fault };
NameRead readNameOrNull(const nlohmann::json& j, ReadContext& ctx, const char* what,
                        std::string& name);
void writeNull(nlohmann::json& out);
void writeString(const std::string& text, nlohmann::json& out);
// A list: its length (false with an error when it is not a list), and its elements.
bool readListLength(const nlohmann::json& j, ReadContext& ctx, size_t& length);
const nlohmann::json& listElement(const nlohmann::json& j, size_t index);
void writeEmptyList(nlohmann::json& out);
nlohmann::json& appendListElement(nlohmann::json& list);
// Reports a number read from a file that lies outside a field's range.
void outOfRangeError(ReadContext& ctx, const nlohmann::json& j, int lo, int hi);
void outOfRangeError(ReadContext& ctx, const nlohmann::json& j, float lo, float hi);

// A JSON number as a finite float / an int that fits; false for anything else. Every reader of
// numbers from data files and scripts goes through these: a plain get<float>() of 1e300 is inf
// (and undefined behaviour), a get<int>() of 1.5 is 1.
bool floatFromJson(const nlohmann::json& j, float& out);
bool intFromJson(const nlohmann::json& j, int& out);
// The same with an error at the context's path; false (with an error at the context's path) for
// anything else, so that 1e300 does not become inf and 1.5 or 1e10 does not become an int.
bool readNumber(const nlohmann::json& j, float& out, ReadContext& ctx);
bool readWholeNumber(const nlohmann::json& j, int& out, ReadContext& ctx);

// How one C++ field type is read, written, compared, copied and remapped.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<float> {
    static std::string typeName() { return "float"; }
    static void read(float& v, const nlohmann::json& j, ReadContext& ctx) { readNumber(j, v, ctx); }
    static void write(float v, WriteContext&, nlohmann::json& out);
    static bool equal(float a, float b) { return a == b; }
    static void remap(float&, const RefRemap&) {}
};

template <>
struct FieldCodec<int> {
    static std::string typeName() { return "int"; }
    static void read(int& v, const nlohmann::json& j, ReadContext& ctx) {
        readWholeNumber(j, v, ctx);
    }
    static void write(int v, WriteContext&, nlohmann::json& out);
    static bool equal(int a, int b) { return a == b; }
    static void remap(int&, const RefRemap&) {}
};

template <>
struct FieldCodec<bool> {
    static std::string typeName() { return "bool"; }
    static void read(bool& v, const nlohmann::json& j, ReadContext& ctx);
    static void write(bool v, WriteContext&, nlohmann::json& out);
    static bool equal(bool a, bool b) { return a == b; }
    static void remap(bool&, const RefRemap&) {}
};

template <>
struct FieldCodec<std::string> {
    static std::string typeName() { return "string"; }
    static void read(std::string& v, const nlohmann::json& j, ReadContext& ctx);
    static void write(const std::string& v, WriteContext&, nlohmann::json& out) {
        writeString(v, out);
    }
    static bool equal(const std::string& a, const std::string& b) { return a == b; }
    static void remap(std::string&, const RefRemap&) {}
};

// Reads an array of exactly n numbers into out; false (with an error) otherwise.
bool readFloats(const nlohmann::json& j, float* out, size_t n, ReadContext& ctx, const char* what);

template <>
struct FieldCodec<Vector3> {
    static std::string typeName() { return "vector"; }
    static void read(Vector3& v, const nlohmann::json& j, ReadContext& ctx) {
        float f[3];
        if (readFloats(j, f, 3, ctx, "a vector [x, y, z]")) v = {f[0], f[1], f[2]};
    }
    static void write(Vector3 v, WriteContext&, nlohmann::json& out);
    static bool equal(Vector3 a, Vector3 b) { return a == b; }
    static void remap(Vector3&, const RefRemap&) {}
};

template <>
struct FieldCodec<Vector2> {
    static std::string typeName() { return "vector2"; }
    static void read(Vector2& v, const nlohmann::json& j, ReadContext& ctx) {
        float f[2];
        if (readFloats(j, f, 2, ctx, "a vector [x, y]")) v = {f[0], f[1]};
    }
    static void write(Vector2 v, WriteContext&, nlohmann::json& out);
    static bool equal(Vector2 a, Vector2 b) { return a == b; }
    static void remap(Vector2&, const RefRemap&) {}
};

// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static std::string typeName() { return "rotation"; }
    static void read(Quaternion& v, const nlohmann::json& j, ReadContext& ctx) {
        float f[3];
        if (readFloats(j, f, 3, ctx, "Euler angles [x, y, z]"))
            v = Quaternion::euler(f[0], f[1], f[2]);
    }
    static void write(Quaternion q, WriteContext&, nlohmann::json& out);
    static bool equal(Quaternion a, Quaternion b) { return a == b; }
    static void remap(Quaternion&, const RefRemap&) {}
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1.
template <>
struct FieldCodec<Color> {
    static std::string typeName() { return "colour"; }
    static void read(Color& v, const nlohmann::json& j, ReadContext& ctx);
    static void write(Color c, WriteContext&, nlohmann::json& out);
    static bool equal(Color a, Color b) { return a == b; }
    static void remap(Color&, const RefRemap&) {}
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string typeName() { return "int"; }
    static void read(E& v, const nlohmann::json& j, ReadContext& ctx) {
        int i = 0;
        if (readWholeNumber(j, i, ctx)) v = static_cast<E>(i);
    }
    static void write(E v, WriteContext& ctx, nlohmann::json& out) {
        FieldCodec<int>::write(static_cast<int>(v), ctx, out);
    }
    static bool equal(E a, E b) { return a == b; }
    static void remap(E&, const RefRemap&) {}
};

// References are written as the id of the target entity in the same file; a component
// reference means the component of that type on the entity.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string typeName() {
        if constexpr (std::is_same_v<T, Entity>)
            return "entity";
        else
            return "reference";
    }
    static void read(Ref<T>& v, const nlohmann::json& j, ReadContext& ctx) {
        std::string id;
        NameRead got = readNameOrNull(j, ctx, "an entity id (string) or null", id);
        if (got == NameRead::Null) v.reset();
        if (got != NameRead::Name) return;
        std::string where = ctx.path;
        ctx.resolveEntity(id, [&v, &ctx, where](Entity* e) {
            if constexpr (std::is_same_v<T, Entity>) {
                (void)ctx;  // only a component reference reports through it
                v = e;
            } else {
                Component* c = findComponentOfType(
                    e, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
                if (!c) {
                    std::string saved = ctx.path;
                    ctx.path = where;
                    ctx.error("the referenced entity has no component of the field's type");
                    ctx.path = saved;
                    return;
                }
                v = static_cast<T*>(c);
            }
        });
    }
    static void write(const Ref<T>& v, WriteContext& ctx, nlohmann::json& out) {
        T* target = v.get();
        if (!target)
            writeNull(out);
        else if constexpr (std::is_same_v<T, Entity>)
            ctx.writeId(target, out);
        else
            writeOwnerId(ctx, target, out);
    }
    static bool equal(const Ref<T>& a, const Ref<T>& b) { return a == b; }
    static void remap(Ref<T>& v, const RefRemap& remap) {
        if (T* target = v.get()) v = static_cast<T*>(remap(target));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string typeName() { return "list of " + FieldCodec<T>::typeName(); }
    static void read(std::vector<T>& v, const nlohmann::json& j, ReadContext& ctx) {
        size_t length = 0;
        if (!readListLength(j, ctx, length)) return;
        // Sized up front: deferred reference resolution keeps pointers into the elements.
        v.assign(length, T{});
        std::string base = ctx.path;
        for (size_t i = 0; i < length; ++i) {
            ctx.path = base + "[" + std::to_string(i) + "]";
            FieldCodec<T>::read(v[i], listElement(j, i), ctx);
        }
        ctx.path = base;
    }
    static void write(const std::vector<T>& v, WriteContext& ctx, nlohmann::json& out) {
        writeEmptyList(out);
        for (const T& e : v)
            FieldCodec<T>::write(e, ctx, appendListElement(out));
    }
    static bool equal(const std::vector<T>& a, const std::vector<T>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!FieldCodec<T>::equal(a[i], b[i])) return false;
        return true;
    }
    static void remap(std::vector<T>& v, const RefRemap& remap) {
        for (T& e : v)
            FieldCodec<T>::remap(e, remap);
    }
};

}  // namespace sb
