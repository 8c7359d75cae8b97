/*
 * Finds the world's main camera and packs a camera's placement, clip planes, field of view and the
 * current screen size into a CameraView, on which the header's point and ray conversions run.
 */
#include "platform/render/camera.h"

#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor);
}

// The first match in the world's component order wins, so of two usable cameras tagged
// "MainCamera" the later one is ignored.
Camera* Camera::main(World& world) {
    for (Component* c : world.componentsOfType(typeInfoOf<Camera>())) {
        auto* camera = static_cast<Camera*>(c);
        if (camera->enabled() && !camera->isDestroyed() && camera->entity().activeInHierarchy() &&
            camera->entity().compareTag("MainCamera"))
            return camera;
    }
    return nullptr;
}

CameraView Camera::view() const {
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.fieldOfView = fieldOfView;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.screenWidth = static_cast<float>(world().screenWidth());
    v.screenHeight = static_cast<float>(world().screenHeight());
    return v;
}

}  // namespace sb
