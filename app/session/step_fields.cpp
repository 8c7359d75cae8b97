/*
 * Reads single fields out of a script step, returning false with a message in `error` when a value
 * does not fit. Optional fields return true when absent, so the caller's default stands. Each
 * reader calls contains() first because indexing a const json object needs an existing key.
 */
#include "session/step_fields.h"

#include "platform/core/text_form.h"
#include "platform/reflect/field_codec.h"

namespace sb {

using nlohmann::json;

namespace {

std::string quoted(const char* key) {
    return std::string("\"") + key + "\"";
}

}  // namespace

bool textField(const json& step, const char* key, std::string& out, std::string& error) {
    if (!step.contains(key)) return true;
    if (!step[key].is_string()) {
        error = quoted(key) + " must be a string, got " + jsonTypeName(step[key]);
        return false;
    }
    out = step[key].get<std::string>();
    return true;
}

// Clearing `out` first matters: textField accepts a missing key, and an old value would then pass
// as the step's text.
bool requiredText(const json& step, const char* key, std::string& out, std::string& error) {
    out.clear();
    if (!textField(step, key, out, error)) return false;
    if (out.empty()) {
        error = "the step needs " + quoted(key) + ": a name";
        return false;
    }
    return true;
}

// The value is parsed straight into `out`, so use it only after a true result.
bool countField(const json& step, const char* key, int& out, std::string& error) {
    if (!step.contains(key)) return true;
    if (!intFromJson(step[key], out) || out < 0) {
        error = quoted(key) + " must be a whole number >= 0, got " + step[key].dump();
        return false;
    }
    return true;
}

bool numberField(const json& step, const char* key, float lo, float hi, float& out,
                 std::string& error) {
    if (!step.contains(key)) return true;
    float v = 0.0f;
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected.
    // `out` changes only on success.
    if (!floatFromJson(step[key], v) || !(v >= lo && v <= hi)) {
        error = quoted(key) + " must be a number within " + toText(lo) + ".." + toText(hi) +
                ", got " + step[key].dump();
        return false;
    }
    out = v;
    return true;
}

bool pointField(const json& step, const char* key, Vector3& out, std::string& error) {
    const json* p = step.contains(key) ? &step[key] : nullptr;
    // The checks run left to right, so elements are read only from a three-element array. A bad y
    // or z can leave `out` partly written.
    if (!p || !p->is_array() || p->size() != 3 || !floatFromJson((*p)[0], out.x) ||
        !floatFromJson((*p)[1], out.y) || !floatFromJson((*p)[2], out.z)) {
        error = "the step needs " + quoted(key) + ": [x, y, z], each a number";
        return false;
    }
    return true;
}

}  // namespace sb
