#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/physics/physics_threads.h"

namespace sb {

// The sandbox's command line.
struct RunOptions {
    bool headless = false;
    bool checkScenes = false;
    bool help = false;
    bool debugOverlay = false;
    bool frameTimes = false;
    bool profile = false;
    std::string scene;  // an index into the scene list or a path to a scene file
    std::optional<float> seconds;
    unsigned seed = 1;
    int bodyBudget = 1500;  // dynamic bodies before the oldest spawned props fade out
    // One until the threaded world plays the bombs session as the plain one does.
    int physicsThreads = 1;
    std::string script;
    std::string dump;
    std::string save;        // written at the end of the run
    std::string load;        // put into the start scene before the run
    std::string importSave;  // checked against the start scene, then kept in a free save slot
    std::string screenshot;
    // A video of the replay a script makes, its size (0: the window's) and frame rate.
    std::string clip;
    int clipWidth = 0;
    int clipHeight = 0;
    int clipFps = 30;
    std::string assets;
    std::string lang;
    int width = 1280;
    int height = 720;
    // Pixels per CSS pixel of the screen, and its safe insets in CSS pixels (left, top,
    // right, bottom); unset, the window reports its own ratio.
    std::optional<float> pixelRatio;
    std::array<float, 4> safeArea{};
};

// Longest save file path taken from a command line or a script step.
constexpr size_t kMaxSaveName = 4096;

// Numbers on a command line: the whole text, nothing before or after it (no spaces, no
// "+", no trailing letters), within lo..hi. A whole number is digits with a "-" only where
// lo < 0.
bool parseWholeNumber(std::string_view text, long long lo, long long hi, long long& out);
bool parseNumber(std::string_view text, float lo, float hi, float& out);

// False, with a message, for an unknown option or a bad value.
bool parseOptions(int argc, char** argv, RunOptions& out, std::string& error);
const char* usageText();

}  // namespace sb
