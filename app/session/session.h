#pragma once

#include <string>

#include "session/options.h"

namespace sb {

class World;

// Plugs the engine's modules into a world: headless ones for tests and --headless runs,
// the window's backends otherwise. Each backend adds itself here.
void installModules(World& world, const RunOptions& options, bool headless);

// Loads the start scene named by --scene (index or path; scene 0 by default).
bool loadStartScene(World& world, const RunOptions& options, std::string& error);

// Runs the game without a window at a fixed 60 frames per second; the process exit code.
int runHeadless(const RunOptions& options);

// Frame time of headless runs.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

}  // namespace sb
