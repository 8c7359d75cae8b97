#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/scene/world_module.h"

namespace sb {

class World;

// What a script step did: an error stops the session; `waitSeconds` holds the next step back.
struct StepResult {
    bool ok = true;
    std::string error;
    float waitSeconds = 0.0f;
    static StepResult fail(std::string why) { return {false, std::move(why), 0.0f}; }
};

// A scripted session: a JSON list of timed steps run against a world, frame by frame.
//   [ {"step": "wait", "seconds": 1.5},
//     {"step": "call", "entity": "Spawner", "component": "itemSpawner_v2",
//      "operation": "Apply_ActionID", "argument": 5},
//     {"step": "set", "entity": "Crate", "component": "RigidBody", "field": "mass", "value": 3},
//     {"step": "log", "text": "marker"},
//     {"step": "expect_log", "text": "Created"},
//     {"step": "expect_entity", "name": "Crate", "count": 2},
//     {"step": "expect_field", "entity": "Value", "component": "Text", "field": "text",
//      "value": "3"},
//     {"step": "expect_near", "name": "Crate", "point": [6, 0, 8], "within": 1.5},
//     {"step": "expect_count_near", "name": "Crate", "point": [0, 0, 5], "radius": 2, "count": 0},
//     {"step": "remember", "entity": "Main Camera", "as": "start"},
//     {"step": "expect_transform", "entity": "Main Camera", "since": "start",
//      "moved_at_least": 1, "turned_at_least": 5},
//     {"step": "expect_transform", "entity": "Main Camera", "at": "Station", "within": 0.1},
//     {"step": "expect_scene", "index": 1} ]
// A call with "optional": true is skipped when its entity is not in the scene.
// Waits count real (unscaled) time, so a paused game does not hold a script forever.
// Engine modules add their own steps (taps, screenshots) with registerStep.
class ScriptRunner : public WorldModule {
public:
    using StepHandler = std::function<StepResult(World&, const nlohmann::json& step)>;
    static void registerStep(const std::string& name, StepHandler handler);

    // Appends the steps; false, with the reason, when the script is not a list of known steps.
    bool load(const nlohmann::json& script, std::string& error);
    void processInput(World& world) override;

    bool finished() const { return next_ >= steps_.size() && wait_ <= 0.0f; }
    // Steps loaded but not started yet (a script may be extended while it runs).
    size_t pendingSteps() const { return steps_.size() - next_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    static std::vector<std::pair<std::string, StepHandler>>& handlers();
    static const StepHandler* handler(const std::string& name);
    // Checks the log captured since the script started.
    StepResult expectLog(const nlohmann::json& step) const;

    std::vector<nlohmann::json> steps_;
    size_t next_ = 0;
    float wait_ = 0.0f;
    std::string error_;
    LogCapture log_;
};

}  // namespace sb
