#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/input/input_script.h"

namespace sb {

// Script steps that find their screen point from a UI element's name, so that sessions keep
// working when the layout or the window size changes:
//   {"step": "tap_ui", "name": "Item_Wall"}            a tap at the element's centre
//   {"step": "tap_ui", "name": "MenuBody", "at": [0.02, 0.5]}
//       a tap at fractions of its width and height from its lower left corner
//   {"step": "drag_ui", "name": "Joystick", "by": [0, 0.8], "seconds": 2}
//       a touch from the centre, moved by a fraction of the element's half size, held
//       there until the time is up
// The element must be shown (active and inside a canvas).
const std::vector<std::pair<std::string, InputScriptStep>>& uiScriptSteps();

}  // namespace sb
