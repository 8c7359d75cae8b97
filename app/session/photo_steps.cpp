#include "session/photo_steps.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/render_bounds.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "session/script_runner.h"

namespace sb {

namespace {

using nlohmann::json;

Entity* named(World& world, const json& step) {
    return world.scene().find(step.value("entity", ""), true);
}

StepResult spawn(World& world, const json& step) {
    std::string path = step.value("template", "");
    std::string error;
    Asset<Template> t = world.assets().get<Template>(path, &error);
    if (!t || !t->root())
        return StepResult::fail("cannot load template \"" + path + "\": " + error);
    Entity* e = world.instantiate(*t, {0, 0, 0}, Quaternion::identity());
    if (!e) return StepResult::fail("template \"" + path + "\" made nothing");
    e->setName(step.value("name", "Subject"));
    // A picture of the thing as it stands, not of it falling.
    for (RigidBody* body : e->getComponentsInChildren<RigidBody>())
        body->setKinematic(true);
    return {};
}

StepResult frameCamera(World& world, const json& step) {
    Entity* e = named(world, step);
    Camera* cam = Camera::main(world);
    if (!e || !cam) return StepResult::fail("frame_camera needs the entity and a main camera");
    Vector3 lo, hi;
    if (!renderBounds(*e, lo, hi)) return StepResult::fail(e->name() + " draws nothing");
    Vector3 centre = (lo + hi) * 0.5f;
    float radius = std::max((hi - lo).magnitude() * 0.5f, 0.01f);
    float fill = std::clamp(step.value("fill", 0.85f), 0.1f, 1.0f);
    float halfFov = cam->fieldOfView * 0.5f * 3.14159265f / 180.0f;
    float distance = radius / std::sin(halfFov) / fill;
    Quaternion facing = Quaternion::euler(step.value("pitch", 25.0f), step.value("yaw", 35.0f), 0);
    cam->transform().setPosition(centre - facing * Vector3::forward() * distance);
    cam->transform().setRotation(facing);
    return {};
}

StepResult destroy(World& world, const json& step) {
    Entity* e = named(world, step);
    if (!e) return StepResult::fail("no entity named \"" + step.value("entity", "") + "\"");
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
