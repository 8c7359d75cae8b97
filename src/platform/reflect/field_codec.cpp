/*
 * Converts between JSON values and the C++ values of reflected fields. On the way in, a value is
 * checked for its JSON type first and its range second, and a failed check is reported through the
 * ReadContext while the field keeps its old value. The number helpers build on each other: the
 * plain converters only answer yes or no, the readers with a context add the error, and the list
 * reader runs them per element. On the way out nothing is checked.
 */
#include "platform/reflect/field_codec.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/scene/entity.h"

namespace sb {

const char* jsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "a whole number";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        // Binary and discarded values of the library end up here.
        default:
            return "an unsupported value";
    }
}

void expectedError(ReadContext& ctx, const char* what, const nlohmann::json& j) {
    ctx.error(std::string("expected ") + what + ", got " + jsonTypeName(j));
}

bool floatFromJson(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with infinity and values such as 1e300.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool intFromJson(const nlohmann::json& j, int& out) {
    // Unsigned values must be tested first, because is_number_integer() is true for them too. Read
    // as int64_t, 18446744073709551615 would wrap to -1 and pass the signed range check.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            return false;
    } else if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
    } else {
        // Floating-point values are refused even when they are whole, so 2.0 does not pass as 2.
        return false;
    }
    // Both branches have proved that the value fits an int, so neither conversion can change it.
    out = static_cast<int>(j.get<int64_t>());
    return true;
}

bool readNumber(const nlohmann::json& j, float& out, ReadContext& ctx) {
    if (!j.is_number()) {
        expectedError(ctx, "a number", j);
        return false;
    }
    if (!floatFromJson(j, out)) {
        ctx.error("the number " + j.dump() + " is too large");
        return false;
    }
    return true;
}

bool readWholeNumber(const nlohmann::json& j, int& out, ReadContext& ctx) {
    if (!j.is_number_integer()) {
        expectedError(ctx, "a whole number", j);
        return false;
    }
    // The type is settled above, so a failure here is one of range. The same message serves values
    // below the minimum, such as -3000000000.
    if (!intFromJson(j, out)) {
        ctx.error("the whole number " + j.dump() + " is too large");
        return false;
    }
    return true;
}

// On failure, out may already hold the elements before the bad one. Callers therefore pass a
// scratch array and assign the field only when this returns true.
bool readFloats(const nlohmann::json& j, float* out, size_t n, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) {
        expectedError(ctx, what, j);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        // Tested before readNumber so that the error names the whole expected shape: [1, "a", 3]
        // for a vector gives "expected a vector [x, y, z], got a list".
        if (!j[i].is_number()) {
            expectedError(ctx, what, j);
            return false;
        }
        if (!readNumber(j[i], out[i], ctx)) return false;
    }
    return true;
}

void FieldCodec<Color>::read(Color& v, const nlohmann::json& j, ReadContext& ctx) {
    float f[4] = {1, 1, 1, 1};
    // Three channels get alpha 1. Any other input falls through to the four-channel read, which
    // reports non-lists and wrong lengths.
    if (j.is_array() && j.size() == 3) {
        if (readFloats(j, f, 3, ctx, "a colour [r, g, b] or [r, g, b, a]"))
            v = {f[0], f[1], f[2], 1.0f};
        return;
    }
    if (readFloats(j, f, 4, ctx, "a colour [r, g, b] or [r, g, b, a]"))
        v = {f[0], f[1], f[2], f[3]};
}

void writeOwnerId(WriteContext& ctx, const Component* c, nlohmann::json& out) {
    ctx.writeId(&c->entity(), out);
}

// The three results let a caller clear its reference on null yet leave it alone on a fault. The
// name is set only when the result is Name.
NameRead readNameOrNull(const nlohmann::json& j, ReadContext& ctx, const char* what,
                        std::string& name) {
    if (j.is_null()) return NameRead::Null;
    if (!j.is_string()) {
        expectedError(ctx, what, j);
        return NameRead::Fault;
    }
    name = j.get<std::string>();
    return NameRead::Name;
}

void writeNull(nlohmann::json& out) {
    out = nullptr;
}

// In all these overloads a null `out` becomes an object with its first entry, and a repeated key
// replaces the earlier value.
void dumpEntry(nlohmann::json& out, const char* key, bool value) {
    out[key] = value;
}
void dumpEntry(nlohmann::json& out, const char* key, int value) {
    out[key] = value;
}
void dumpEntry(nlohmann::json& out, const char* key, size_t value) {
    out[key] = value;
}
void dumpEntry(nlohmann::json& out, const char* key, float value) {
    out[key] = value;
}
void dumpEntry(nlohmann::json& out, const char* key, Vector3 value) {
    out[key] = {value.x, value.y, value.z};
}

void writeString(const std::string& text, nlohmann::json& out) {
    out = text;
}

// Leaves length unchanged when j is not a list.
bool readListLength(const nlohmann::json& j, ReadContext& ctx, size_t& length) {
    if (!j.is_array()) {
        expectedError(ctx, "a list", j);
        return false;
    }
    length = j.size();
    return true;
}

// The const operator[] checks no bounds, so index must be below the length from readListLength.
const nlohmann::json& listElement(const nlohmann::json& j, size_t index) {
    return j[index];
}

// Needed before the first append so that a list without elements is written as [] and not as null.
void writeEmptyList(nlohmann::json& out) {
    out = nlohmann::json::array();
}

// The returned reference holds only until the next append, which may move the elements. Fill each
// element before adding another.
nlohmann::json& appendListElement(nlohmann::json& list) {
    list.push_back(nullptr);
    return list.back();
}

namespace {
// Prints j as it stands in the file, so a vector with one bad component is shown as a whole list.
// A 12 in a field limited to 0 and 10 gives "the value 12 is outside 0..10".
template <class N>
void rangeError(ReadContext& ctx, const nlohmann::json& j, N lo, N hi) {
    ctx.error("the value " + j.dump() + " is outside " + nlohmann::json(lo).dump() + ".." +
              nlohmann::json(hi).dump());
}
}  // namespace

void outOfRangeError(ReadContext& ctx, const nlohmann::json& j, int lo, int hi) {
    rangeError(ctx, j, lo, hi);
}

void outOfRangeError(ReadContext& ctx, const nlohmann::json& j, float lo, float hi) {
    rangeError(ctx, j, lo, hi);
}

void FieldCodec<float>::write(float v, WriteContext&, nlohmann::json& out) {
    out = v;
}

void FieldCodec<int>::write(int v, WriteContext&, nlohmann::json& out) {
    out = v;
}

void FieldCodec<bool>::read(bool& v, const nlohmann::json& j, ReadContext& ctx) {
    // The numbers 0 and 1 are not taken as booleans.
    if (!j.is_boolean()) return expectedError(ctx, "true or false", j);
    v = j.get<bool>();
}

void FieldCodec<bool>::write(bool v, WriteContext&, nlohmann::json& out) {
    out = v;
}

void FieldCodec<std::string>::read(std::string& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_string()) return expectedError(ctx, "a string", j);
    v = j.get<std::string>();
}

void FieldCodec<Vector3>::write(Vector3 v, WriteContext&, nlohmann::json& out) {
    out = {v.x, v.y, v.z};
}

void FieldCodec<Vector2>::write(Vector2 v, WriteContext&, nlohmann::json& out) {
    out = {v.x, v.y};
}

void FieldCodec<Quaternion>::write(Quaternion q, WriteContext&, nlohmann::json& out) {
    Vector3 e = q.eulerAngles();
    out = {e.x, e.y, e.z};
}

// Alpha is written even when the file left it out: [1, 0, 0] comes back as [1, 0, 0, 1].
void FieldCodec<Color>::write(Color c, WriteContext&, nlohmann::json& out) {
    out = {c.r, c.g, c.b, c.a};
}

}  // namespace sb
