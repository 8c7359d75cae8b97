#pragma once

#include <string>

namespace sb {

// The argument a scene binds to an operation: none, or one fixed int, bool, float or string.
enum class ArgKind { None, Int, Bool, Float, String };

const char* argKindName(ArgKind kind);

struct ArgValue {
    ArgKind kind = ArgKind::None;
    int i = 0;
    bool b = false;
    float f = 0.0f;
    std::string s;

    static ArgValue none() { return {}; }
    static ArgValue ofInt(int v) { return {ArgKind::Int, v, false, 0.0f, {}}; }
    static ArgValue ofBool(bool v) { return {ArgKind::Bool, 0, v, 0.0f, {}}; }
    static ArgValue ofFloat(float v) { return {ArgKind::Float, 0, false, v, {}}; }
    static ArgValue ofString(std::string v) {
        return {ArgKind::String, 0, false, 0.0f, std::move(v)};
    }
};

}  // namespace sb
