/*
 * Turns JSON script steps into calls on a world's input module. Each handler checks its step's
 * fields before it touches the module, so a malformed step starts no gesture and comes back as a
 * readable message. The call itself goes through one shared helper, which also reports a world
 * without input. The handlers keep nothing between calls, and the table at the end is how callers
 * reach them by name.
 */
#include "platform/input/input_script.h"

#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "platform/reflect/field_codec.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"

namespace sb {

namespace {

using nlohmann::json;

// The contains test must come first: indexing a const json object with a key it lacks is
// undefined.
bool number(const json& step, const char* key, float& out) {
    return step.contains(key) && floatFromJson(step[key], out);
}

// Needs an array of exactly two numbers. The first is read before the second is tried, so out may
// be half filled when this returns false.
bool point2(const json& step, const char* key, Vector2& out) {
    const json* j = step.contains(key) ? &step[key] : nullptr;
    return j && j->is_array() && j->size() == 2 && floatFromJson((*j)[0], out.x) &&
           floatFromJson((*j)[1], out.y);
}

// Runs f before returning, which is why the callers' lambdas can capture their locals by
// reference.
std::string withInput(World& world, const std::function<std::string(Input&)>& f) {
    Input* input = world.module<Input>();
    if (!input) return "this world has no input module";
    return f(*input);
}

std::string tap(World& world, const json& step) {
    Vector2 at;
    if (!number(step, "x", at.x) || !number(step, "y", at.y))
        return "the step needs \"x\" and \"y\": a screen point in pixels";
    return withInput(world, [&](Input& in) {
        in.scriptTap(at);
        return std::string();
    });
}

std::string tapWorld(World& world, const json& step) {
    const json* p = step.contains("point") ? &step["point"] : nullptr;
    Vector3 world3;
    if (!p || !p->is_array() || p->size() != 3 || !floatFromJson((*p)[0], world3.x) ||
        !floatFromJson((*p)[1], world3.y) || !floatFromJson((*p)[2], world3.z))
        return "the step needs \"point\": [x, y, z] in world space";
    Camera* cam = Camera::main(world);
    if (!cam) return "there is no main camera to tap through";
    Vector3 screen = cam->worldToScreenPoint(world3);
    // z is the depth in front of the camera. At zero or below, x and y name no spot the camera
    // shows, so no tap is made.
    if (screen.z <= 0.0f) return "the point lies behind the main camera";
    return withInput(world, [&](Input& in) {
        in.scriptTap({screen.x, screen.y});
        return std::string();
    });
}

std::string key(World& world, const json& step, bool down) {
    Key k;
    if (!step.contains("key") || !step["key"].is_string() ||
        !keyFromName(step["key"].get<std::string>(), k))
        return "the step needs \"key\": a key name such as \"LeftShift\" or \"Escape\"";
    return withInput(world, [&](Input& in) {
        // Sends a single edge. Nothing here pairs a press with a release, so a script lets go with
        // its own key_up step.
        in.keyEvent(k, down);
        return std::string();
    });
}

std::string holdAxis(World& world, const json& step) {
    float value, seconds;
    if (!step.contains("axis") || !step["axis"].is_string() || !number(step, "value", value) ||
        !number(step, "seconds", seconds))
        return "the step needs \"axis\" (a name), \"value\" and \"seconds\"";
    return withInput(world, [&](Input& in) {
        in.scriptHoldAxis(step["axis"].get<std::string>(), value, seconds);
        return std::string();
    });
}

// An optional length in seconds: absent is 0; present, a number from 0 to 600.
bool optionalSeconds(const json& step, const char* key, float& out) {
    // Set first so that an absent key still yields a defined length. A value such as -1 or 601
    // returns false, and the caller must then not use out.
    out = 0.0f;
    if (!step.contains(key)) return true;
    return number(step, key, out) && out >= 0.0f && out <= 600.0f;
}

std::string drag(World& world, const json& step) {
    Vector2 from, to;
    float seconds, still, hold;
    if (!point2(step, "from", from) || !point2(step, "to", to) || !number(step, "seconds", seconds))
        return "the step needs \"from\": [x, y], \"to\": [x, y] and \"seconds\"";
    // "still": how long the finger rests at "from" first (a press held before it moves);
    // "hold": how long it rests at "to" before it lifts.
    if (!optionalSeconds(step, "still", still) || !optionalSeconds(step, "hold", hold))
        return "\"still\" and \"hold\" are seconds from 0 to 600";
    return withInput(world, [&](Input& in) {
        // The rest at the end is passed before the rest at the start. Both are floats, so swapping
        // them would compile unnoticed. With still 0.5, seconds 1 and hold 0.25, the finger stays
        // down for about 1.75 seconds.
        in.scriptDrag(from, to, seconds, hold, still);
        return std::string();
    });
}

}  // namespace

const std::vector<std::pair<std::string, InputScriptStep>>& inputScriptSteps() {
    // Built on the first call and shared afterwards, so the returned reference stays valid between
    // calls.
    static const std::vector<std::pair<std::string, InputScriptStep>> steps = {
        {"tap", tap},
        {"tap_world", tapWorld},
        {"key_down", [](World& w, const json& s) { return key(w, s, true); }},
        {"key_up", [](World& w, const json& s) { return key(w, s, false); }},
        {"hold_axis", holdAxis},
        {"drag", drag},
    };
    return steps;
}

}  // namespace sb
