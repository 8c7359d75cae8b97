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

// The --load and --save files of a run; false after a logged error.
bool loadStartCreation(World& world, const std::string& file);
bool saveEndCreation(World& world, const std::string& file);

// Loads the start scene named by --scene (index or path; scene 0 by default).
bool loadStartScene(World& world, const RunOptions& options, std::string& error);

// Reads the --script file and adds its runner as the first module, so its steps act before
// input is read (no script: nullptr); false after a logged error.
bool addScript(World& world, const RunOptions& options, ScriptRunner*& script, nlohmann::json& doc);
// Checks the script's steps once every module has registered its own; false after a logged error.
bool startScript(ScriptRunner* script, const nlohmann::json& doc, const RunOptions& options);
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
