#pragma once

#include <functional>
#include <vector>

#include "platform/core/camera_math.h"
#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/scene/ref.h"

namespace sb {

class Camera;
class RigidBody;
class Scene;
class World;

// A press on the scene as the interaction tools see it: where it was aimed when it went down
// (the near point one unit in front of the camera and the ray through the pointer).
struct ScenePress {
    int pointerId;
    Vector2 screenPoint;
    Vector3 nearPoint;
    Ray ray;
};

// Turns the pointer's presses into taps on the scene. A tap acts when it lifts, at the point
// where it went down; a press that travels becomes a drag of the touch field and is dropped.
// Each finger is followed on its own, so a tap with one thumb works while the other holds the
// joystick. It reads only the pointer events the UI left unhandled: presses on a UI control
// or on a panel that blocks the scene never count.
class TapWatcher {
public:
    // A press that moves farther than this fraction of the screen height is a drag.
    static constexpr float kTapSlop = 0.025f;

    // Feeds this frame's pointer events; `onTap` runs for each completed tap.
    void watch(World& world, Camera* cam, const std::function<void(const ScenePress&)>& onTap);
    void clear() { pending_.clear(); }

    // The press at a screen point, aimed from `cam` now.
    static ScenePress aimAt(Camera& cam, Vector2 screenPoint, int pointerId = 0);

private:
    void watchPointer(World& world, Camera* cam, const PointerEvent& e,
                      const std::function<void(const ScenePress&)>& onTap);

    std::vector<ScenePress> pending_;
};

// The camera of the first entity tagged "MainCamera", which the tools aim their taps from.
Camera* mainCamera(Scene& scene);

// Ray-picks the scene with unlimited length. On a hit, `normal` and `body` become the hit's
// normal and the rigid body on the hit collider's own entity (none for the ground or for a
// child collider of a compound) and the hit point is returned; on no hit the world point
// (0, 0, 1) is returned and both are left as they were.
// The scene is picked as the player saw it: what taps earlier in the same frame made is
// not on screen yet, so a burst of taps on one spot all land where the first one points.
Vector3 pickScene(World& world, const Ray& ray, Vector3& normal, Ref<RigidBody>& body);

}  // namespace sb
