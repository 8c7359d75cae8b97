#pragma once

#include "session/options.h"

namespace sb {

// Runs the game in an SDL window with an OpenGL 3.3 context until the window is closed,
// --seconds have passed or a script ends; the process exit code. Without a display it says
// so and points to --headless.
int runWindow(const RunOptions& options);

// The "screenshot" script step: {"step": "screenshot", "file": "shot.png"} writes the frame
// drawn in that step's frame. Needs the window; a headless run fails the step.
void registerWindowSteps();

}  // namespace sb
