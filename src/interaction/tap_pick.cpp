#include "interaction/tap_pick.h"

#include <algorithm>
#include <limits>

#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/ui/event_system.h"

namespace sb {

ScenePress TapWatcher::aimAt(Camera& cam, Vector2 screenPoint, int pointerId) {
    return {pointerId, screenPoint, cam.screenToWorldPoint({screenPoint.x, screenPoint.y, 1.0f}),
            cam.screenPointToRay(screenPoint)};
}

void TapWatcher::watch(World& world, Camera* cam,
                       const std::function<void(const ScenePress&)>& onTap) {
    const Input* input = world.module<Input>();
    if (!input) return;
    for (const PointerEvent& e : input->pointerEvents()) {
        // A finger another tool took (one holding a body) is no tap either.
        PointerEvent seen = e;
        seen.handled = e.handled || input->pointerClaimed(e.pointerId);
        watchPointer(world, cam, seen, onTap);
    }
}

void TapWatcher::watchPointer(World& world, Camera* cam, const PointerEvent& e,
                              const std::function<void(const ScenePress&)>& onTap) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const ScenePress& t) { return t.pointerId == e.pointerId; });
    // An event the UI took (a press on a control or on a panel, and that finger's moves and
    // release) is the menu's, not the scene's: it also ends any press held for that finger.
    if (e.handled) {
        if (it != pending_.end()) pending_.erase(it);
        return;
    }
    float slop = kTapSlop * static_cast<float>(world.screenHeight());
    bool stayed = it != pending_.end() && (e.position - it->screenPoint).magnitude() <= slop;
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            if (it != pending_.end()) pending_.erase(it);
            // Without an active event system the scene takes no presses at all.
            if (!EventSystem::current(world) || !cam) return;
            pending_.push_back(aimAt(*cam, e.position, e.pointerId));
            break;
        case PointerEvent::Kind::Move:
            if (it != pending_.end() && !stayed) pending_.erase(it);
            break;
        case PointerEvent::Kind::Up: {
            if (it == pending_.end()) return;
            ScenePress tap = *it;
            pending_.erase(it);
            if (stayed) onTap(tap);
            break;
        }
    }
}

Camera* mainCamera(Scene& scene) {
    Entity* e = scene.findWithTag("MainCamera");
    return e ? e->getComponent<Camera>() : nullptr;
}

Vector3 pickScene(World& world, const Ray& ray, Vector3& normal, Ref<RigidBody>& body) {
    RaycastHit hit;
    if (!Physics::raycastShown(world, ray, std::numeric_limits<float>::infinity(), hit))
        return {0.0f, 0.0f, 1.0f};
    normal = hit.normal;
    // Only a body on the hit collider's own entity counts: a press on a child collider of a
    // compound, like one on the ground, leaves no body to act on.
    body = hit.rigidbody;
    return hit.point;
}

}  // namespace sb
