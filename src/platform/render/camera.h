#pragma once

#include "platform/core/camera_math.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// A perspective camera on an entity. The camera of the entity tagged "MainCamera" is the
// main camera: the renderer draws through it and taps are picked through it.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.55f, 0.7f, 0.9f, 1.0f};

    static void reflect(TypeBuilder<Camera>& t);
    // The camera of the active entity tagged "MainCamera", or nullptr.
    static Camera* main(World& world);

    // The camera's placement and projection for the world's current screen size.
    CameraView view() const;
    Vector3 screenToWorldPoint(Vector3 screen) const { return view().screenToWorldPoint(screen); }
    Ray screenPointToRay(Vector2 screen) const { return view().screenPointToRay(screen); }
    Vector3 worldToScreenPoint(Vector3 world) const { return view().worldToScreenPoint(world); }
};

}  // namespace sb
