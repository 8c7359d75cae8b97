#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "session/options.h"

namespace sb {

class FrameProfile;
class World;
class ScriptRunner;

// Plugs the engine's modules into a world: headless ones for tests and --headless runs,
// the window's backends otherwise. Each backend adds itself here.
void installModules(World& world, const RunOptions& options, bool headless);
// Tells the UI the screen's pixel ratio (--pixel-ratio, else what the platform measured)
// and the safe insets of --safe-area.
void applyScreenMetrics(World& world, const RunOptions& options, float platformRatio);

// The --load and --save files of a run; false after a logged error.
// --load and --import, in that order, into the start scene; false after logging a fault.
bool startCreations(World& world, const RunOptions& options);
bool saveEndCreation(World& world, const std::string& file);

// Loads the start scene named by --scene (index or path; scene 0 by default).
bool loadStartScene(World& world, const RunOptions& options, std::string& error);

// How a run opens its world: the screen's size, headless or with the window's backends, and
// whether it wants a script runner even without a --script (the monkey writes its own steps).
struct SessionSetup {
    int screenWidth = 1280;
    int screenHeight = 720;
    bool headless = true;
    bool alwaysScriptRunner = false;
    // Drawing-buffer pixels per window pixel (a high-density screen), unless --pixel-ratio says.
    float pixelsPerWindowPixel = 1.0f;
};

// Opens a run the one way the headless run, the window, the browser and the monkey share:
// seeds the random generator, makes the world (--assets, the screen's size), adds the script
// runner as the first module so that its steps act before input is read, installs every
// module and then checks the script's steps against all of them. `script` is the runner, or
// nullptr without one. Nullptr after a logged error (the run's exit code is then 2).
std::unique_ptr<World> openSession(const RunOptions& options, const SessionSetup& setup,
                                   ScriptRunner*& script);
// Reads the --script file and adds its runner to the world (no script: nullptr); false after
// a logged error.
bool addScript(World& world, const RunOptions& options, ScriptRunner*& script, nlohmann::json& doc);
// The run ends when its script is through (or failed) or the game asked to quit.
bool sessionOver(World& world, const ScriptRunner* script);
// Writes the --dump file; false (logged) when it cannot.
bool writeDump(World& world, const std::string& file);

// With --profile, times the world's frames by phase while it lives and prints the report to
// standard output when it goes (declare it after the world).
class ProfileRun {
public:
    ProfileRun(World& world, const RunOptions& options);
    ~ProfileRun();
    ProfileRun(const ProfileRun&) = delete;
    ProfileRun& operator=(const ProfileRun&) = delete;

private:
    World& world_;
    std::unique_ptr<FrameProfile> profile_;
};

// Runs the game without a window at a fixed 60 frames per second; the process exit code.
int runHeadless(const RunOptions& options);

// Frame time of headless runs.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

}  // namespace sb
