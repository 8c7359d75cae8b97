/*
 * Turns script steps that name a UI element into synthetic touches. Each step looks the name up in
 * the current layout, converts its fractions into a screen point and hands that to the input
 * module, so the touch takes the same way through the UI as a real one. A step returns an empty
 * string on success and otherwise the reason it could not run.
 */
#include "platform/ui/ui_script.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "platform/reflect/field_codec.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_module.h"

namespace sb {

namespace {

using nlohmann::json;

// The shown element of that name (the topmost if there are several), or an error.
std::string findElement(World& world, const json& step, UiElement& out) {
    if (!step.contains("name") || !step["name"].is_string())
        return "the step needs \"name\": the name of a UI element";
    const UiModule* ui = world.module<UiModule>();
    if (!ui) return "this world has no UI";
    std::string name = step["name"].get<std::string>();
    std::vector<UiElement> elements = ui->layout(world);
    // Searched from the end because the layout lists the topmost elements last.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->entity->name() == name) {
            out = *it;
            return {};
        }
    return "no UI element named \"" + name + "\" is shown";
}

std::string tapUi(World& world, const json& step) {
    UiElement el{};
    if (std::string error = findElement(world, step, el); !error.empty()) return error;
    Input* input = world.module<Input>();
    if (!input) return "this world has no input module";
    Vector2 at{0.5f, 0.5f};
    if (step.contains("at")) {
        const json& a = step["at"];
        if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
            return "\"at\" is [x, y]: fractions of the element's width and height";
        at = {a[0].get<float>(), a[1].get<float>()};
    }
    // Fractions count from the rectangle's x and y corner: with x 100, width 200 and 0.02 the tap
    // lands at 104. Values outside 0..1 are not clamped and land outside the element.
    input->scriptTap({el.rect.x + at.x * el.rect.width, el.rect.y + at.y * el.rect.height});
    return {};
}

std::string dragUi(World& world, const json& step) {
    UiElement el{};
    if (std::string error = findElement(world, step, el); !error.empty()) return error;
    const json* by = step.contains("by") ? &step["by"] : nullptr;
    Vector2 fraction;
    float seconds = 0.0f;
    if (!by || !by->is_array() || by->size() != 2 || !floatFromJson((*by)[0], fraction.x) ||
        !floatFromJson((*by)[1], fraction.y) || !step.contains("seconds") ||
        !floatFromJson(step["seconds"], seconds))
        return "the step needs \"by\": [x, y] (fractions of the half size) and \"seconds\"";
    Input* input = world.module<Input>();
    if (!input) return "this world has no input module";
    Vector2 from = el.rect.center();
    // Half sizes make 1 the element's edge: from a centre at y 300 with height 200, a fraction of
    // 0.8 ends at 380.
    Vector2 to{from.x + fraction.x * el.rect.width * 0.5f,
               from.y + fraction.y * el.rect.height * 0.5f};
    // A quick slide to the held point, then it stays there for the rest of the time.
    float slide = std::min(0.2f, seconds);
    input->scriptDrag(from, to, slide, seconds - slide);
    return {};
}

}  // namespace

const std::vector<std::pair<std::string, InputScriptStep>>& uiScriptSteps() {
    static const std::vector<std::pair<std::string, InputScriptStep>> steps = {
        {"tap_ui", tapUi},
        {"drag_ui", dragUi},
    };
    return steps;
}

}  // namespace sb
