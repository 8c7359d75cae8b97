/*
 * Registers the one "replay" step, whose "action" selects opening, adjusting, clipping or closing
 * the world's InstantReplay. Opening and closing go through the map's replay_control when there is
 * one, and otherwise straight to the InstantReplay module. Apart from "open", the actions need a
 * replay already on. Opening and setting then meet in applySettings at the end, while a clip
 * applies its settings before it starts and closing returns at once.
 */
#include "session/replay_steps.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/world.h"
#include "replay/instant_replay.h"
#include "replay/replay_control.h"
#include "session/script_runner.h"
#include "session/step_fields.h"

namespace sb {

namespace {

// Takes the first control not marked destroyed, since the world's list can still hold destroyed
// ones. Null means the map has no controls, and callers then work on the replay directly.
replay_control* controls(World& world) {
    for (Component* c : world.componentsOfType(typeInfoOf<replay_control>()))
        if (!c->isDestroyed()) return static_cast<replay_control*>(c);
    return nullptr;
}

// The optional settings of "open" and "set", all checked before any is applied.
std::string applySettings(World& world, InstantReplay& r, const nlohmann::json& step) {
    std::string error, camera;
    // Starting from the current speed makes a step without "speed" set the same value again.
    float speed = r.speed();
    // -1 lies outside the accepted 0..1, so it marks a step without "seek"; 0 is a real request
    // for the start of the span.
    float seek = -1.0f;
    if (!numberField(step, "speed", 0.0f, 1.0f, speed, error) ||
        !numberField(step, "seek", 0.0f, 1.0f, seek, error) ||
        !textField(step, "camera", camera, error))
        return error;
    if (!r.setSpeed(speed)) return "\"speed\" must be 1, 0.5 or 0.25";
    if (!camera.empty() && camera != "free" && camera != "orbit")
        return "\"camera\" must be \"free\" or \"orbit\"";
    if (!camera.empty())
        r.setCameraMode(world, camera == "orbit" ? InstantReplay::CameraMode::Orbit
                                                 : InstantReplay::CameraMode::Free);
    if (seek >= 0.0f) r.seekProgress(world, seek);
    // The settings went to the replay behind the controls' back, so they are told to show its new
    // state.
    if (replay_control* c = controls(world)) c->showState(r);
    return {};
}

}  // namespace

void registerReplaySteps() {
    ScriptRunner::registerStep("replay", [](World& world, const nlohmann::json& step) {
        InstantReplay* r = world.module<InstantReplay>();
        std::string action, error;
        if (!requiredText(step, "action", action, error)) return StepResult::fail(error);
        if (!r) return StepResult::fail("this run has no instant replay");
        if (action == "open") {
            if (r->active()) return StepResult::fail("a replay is already on");
            if (replay_control* c = controls(world))
                c->Open();
            else
                r->begin(world);
            // Neither way of opening reports a result here, so whether the replay is now active is
            // the test of success.
            if (!r->active()) return StepResult::fail("nothing recorded to replay yet");
        } else if (action == "close") {
            if (!r->active()) return StepResult::fail("no replay is on");
            if (replay_control* c = controls(world))
                c->Close();
            else
                r->end(world);
            return StepResult{};
        } else if (action == "clip") {
            float seconds = 10.0f;
            if (!r->active()) return StepResult::fail("no replay is on");
            // The length is checked before the settings, so a bad "seconds" fails the step with
            // the running replay unchanged.
            if (!numberField(step, "seconds", 0.5f, 10.0f, seconds, error))
                return StepResult::fail(error);
            error = applySettings(world, *r, step);
            if (!error.empty()) return StepResult::fail(error);
            r->startClip(world, seconds);
            return StepResult{};
        } else if (action != "set") {
            return StepResult::fail("\"action\" must be \"open\", \"set\", \"clip\" or \"close\"");
        } else if (!r->active()) {
            return StepResult::fail("no replay is on");
        }
        // Reached by "set" and by an "open" that worked. A bad setting after "open" fails the step
        // with the replay already on.
        error = applySettings(world, *r, step);
        return error.empty() ? StepResult{} : StepResult::fail(error);
    });
}

}  // namespace sb
