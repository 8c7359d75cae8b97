#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sb {

class World;

// Script steps that drive the input module in headless runs. Each returns an empty string
// on success, else what is wrong with the step:
//   {"step": "tap", "x": 960, "y": 540}
//   {"step": "tap_world", "point": [0, 1, 5]}     (through the main camera)
//   {"step": "key_down", "key": "LeftShift"}      {"step": "key_up", "key": "LeftShift"}
//   {"step": "hold_axis", "axis": "Vertical", "value": 1, "seconds": 2}
//   {"step": "drag", "from": [100, 100], "to": [300, 100], "seconds": 0.5}
// A step starts its gesture and returns; a "wait" step lets it play out.
using InputScriptStep = std::function<std::string(World&, const nlohmann::json& step)>;
const std::vector<std::pair<std::string, InputScriptStep>>& inputScriptSteps();

}  // namespace sb
