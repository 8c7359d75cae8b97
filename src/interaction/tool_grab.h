#pragma once

#include <optional>
#include <vector>

#include "interaction/finger_trail.h"
#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Camera;
class Entity;
class Input;
class RigidBody;

// Grab and fling, beside the interaction tool on its entity: while armed, a finger held
// still on a body for `holdSeconds` catches it. The body hangs on a soft spring at the
// finger's ray, at the depth where it was caught, and follows the finger (and the camera,
// flown with the other thumb); letting go throws it with the finger's speed over its last
// moments. A caught figure goes limp first. Taps stay the interaction tool's and drags
// stay the camera's: a press is only taken once it has been held still long enough.
class tool_grab : public Component {
public:
    bool armed = false;
    float holdSeconds = 0.25f;
    // How fast the body closes on the finger: the spring's angular frequency, per second.
    // Critically damped, so it settles without swinging past the finger.
    float springRate = 15.0f;
    // The throw never goes faster than this, in metres per second.
    float maxThrowSpeed = 25.0f;
    // The finger's speed at release is its mean over this many last seconds.
    float throwWindow = 0.1f;
    float pulseSeconds = 0.03f;
    float pulseStrength = 0.6f;

    // A press that moves farther than this fraction of the screen height is a drag.
    static constexpr float kHoldSlop = 0.025f;
    // The spring pulls as if the finger were at most this far away: a finger far off the
    // body (behind a wall) does not turn into an absurd force.
    static constexpr float kMaxStretch = 3.0f;

    static void reflect(TypeBuilder<tool_grab>& t);

    // --- bound to the Tools tab's button ---
    void Arm(bool on);
    void Toggle() { Arm(!armed); }

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onDisable() override;
    void onDestroy() override;

    // The body held now, or null.
    RigidBody* held() const;
    // The point the held body is pulled towards: the finger's ray at the caught depth.
    Vector3 target() const { return hold_ ? hold_->target : Vector3{}; }

private:
    struct Press {
        int pointerId;
        Vector2 screenPoint;
        double since;  // real time of the press
    };
    struct Hold {
        int pointerId;
        Ref<RigidBody> body;
        Vector3 anchor;  // the caught point in the body's own frame (unscaled)
        float depth;     // along the finger's ray
        Vector3 target;
        std::vector<Ref<RigidBody>> figure;  // every body thrown with it (a ragdoll's limbs)
        float figureMass;
        Ref<Entity> outlined;
        FingerTrail trail;
    };

    bool working() const;
    void watch(const Input& input);
    void tryCatch(const Input& input, const Press& p);
    void follow(const Input& input);
    void letGo(bool fling);
    void pulse();

    Ref<Camera> cam_;
    std::vector<Press> presses_;
    std::optional<Hold> hold_;
};

}  // namespace sb
