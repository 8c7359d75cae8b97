#pragma once

#include "platform/core/math.h"
#include "platform/scene/ref.h"

namespace sb {

class RigidBody;

// The push strengths that both interaction tools carry as scene parameters.
struct PushStrengths {
    float up, normal, cart, dudeMultiplier;
};

// The remembered body, or null when it is gone or its object is being deleted this frame.
RigidBody* liveBody(const Ref<RigidBody>& body);

// The three pushes, each scaled by the push power multiplier of the settings and applied as
// impulses through the body's centre of mass, so they do not spin it.
// A cart rolls along its own scaled sideways axis wherever it was tapped, with its push sound.
void pushCart(RigidBody& body, const PushStrengths& s);
// A ragdoll part: lifted and driven into the tapped surface, harder than a plain body.
void pushRagdollPart(RigidBody& body, Vector3 normal, const PushStrengths& s);
// Any other body: lifted and driven into the tapped surface.
void pushPlain(RigidBody& body, Vector3 normal, const PushStrengths& s);

}  // namespace sb
