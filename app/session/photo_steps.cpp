/*
 * Gives scripts three steps that put an instance of a template in the world, aim the main camera
 * at it and remove it again. The steps share no state here: an entity's name is what ties them
 * together, so the name given to spawn must be the one the later steps look for. Each handler
 * stops at its first problem and returns the reason as a failed StepResult. registerPhotoSteps has
 * to run before a script using these kinds is loaded, because ScriptRunner::load refuses kinds it
 * has no handler for.
 */
#include "session/photo_steps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/data/asset.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/render_bounds.h"
#include "platform/scene/entity.h"
#include "platform/scene/template.h"
#include "platform/scene/world.h"
#include "session/script_runner.h"
#include "session/step_fields.h"

namespace sb {

namespace {

using nlohmann::json;

// The entity the step names in "entity", or null with the reason.
Entity* named(World& world, const json& step, std::string& error) {
    std::string name;
    if (!requiredText(step, "entity", name, error)) return nullptr;
    Entity* e = world.scene().find(name, true);
    if (!e) error = "no entity named \"" + name + "\"";
    return e;
}

StepResult spawn(World& world, const json& step) {
    std::string path, name = "Subject", error;
    if (!requiredText(step, "template", path, error) || !textField(step, "name", name, error))
        return StepResult::fail(error);
    Asset<Template> t = world.assets().get<Template>(path, &error);
    if (!t || !t->root())
        return StepResult::fail("cannot load template \"" + path + "\": " + error);
    Entity* e = world.instantiate(*t, {0, 0, 0}, Quaternion::identity());
    if (!e) return StepResult::fail("template \"" + path + "\" made nothing");
    e->setName(name);
    // A picture of the thing as it stands, not of it falling.
    for (RigidBody* body : e->getComponentsInChildren<RigidBody>())
        body->setKinematic(true);
    return {};
}

StepResult frameCamera(World& world, const json& step) {
    std::string error;
    float fill = 0.85f, pitch = 25.0f, yaw = 35.0f;
    Entity* e = named(world, step, error);
    if (!e || !numberField(step, "fill", 0.1f, 1.0f, fill, error) ||
        !numberField(step, "pitch", -90.0f, 90.0f, pitch, error) ||
        !numberField(step, "yaw", -360.0f, 360.0f, yaw, error))
        return StepResult::fail(error);
    Camera* cam = Camera::main(world);
    if (!cam) return StepResult::fail("frame_camera needs a main camera");
    Vector3 lo, hi;
    if (!renderBounds(*e, lo, hi)) return StepResult::fail(e->name() + " draws nothing");
    Vector3 centre = (lo + hi) * 0.5f;
    // Half the box's diagonal is the radius of a sphere around it, so the fit holds from whichever
    // yaw and pitch the step asks for. The floor keeps the camera off the centre when the box has
    // no size.
    float radius = std::max((hi - lo).magnitude() * 0.5f, 0.01f);
    float halfFov = cam->fieldOfView * 0.5f * 3.14159265f / 180.0f;
    // A sphere of radius r just touches a view cone of half angle h from r / sin(h) away, and a
    // smaller fill moves the camera further back. With a 60 degree view, radius 1 and fill 0.85
    // this is 1 / 0.5 / 0.85, about 2.35. The 0.1 lower limit on fill keeps the division sound.
    float distance = radius / std::sin(halfFov) / fill;
    Quaternion facing = Quaternion::euler(pitch, yaw, 0);
    // Stepping back from the centre against the facing direction puts the box's centre in the
    // middle of the view once the same facing is set as the rotation.
    cam->transform().setPosition(centre - facing * Vector3::forward() * distance);
    cam->transform().setRotation(facing);
    return {};
}

StepResult destroy(World& world, const json& step) {
    std::string error;
    Entity* e = named(world, step, error);
    if (!e) return StepResult::fail(error);
    world.destroy(e);
    return {};
}

}  // namespace

void registerPhotoSteps() {
    ScriptRunner::registerStep("spawn", spawn);
    ScriptRunner::registerStep("frame_camera", frameCamera);
    ScriptRunner::registerStep("destroy", destroy);
}

}  // namespace sb
