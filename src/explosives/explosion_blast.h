#pragma once

#include "platform/core/math.h"
#include "platform/data/asset.h"
#include "platform/scene/template.h"

namespace sb {

class Component;
class World;

// The push every explosive gives. One explosion impulse per collider inside the sphere
// whose own entity carries a rigid body (a body with two colliders inside takes two; a
// collider on a child without its own body moves nothing), strength times the explosion
// power setting, times `dudeMultiplier` for ragdoll parts (tag "dude").
struct Blast {
    Vector3 center;
    float radius = 5.0f;
    float strength = 700.0f;
    float dudeMultiplier = 3.5f;
    // Bombs that announce each ragdoll part they push write this line just before its push.
    const char* dudeLine = nullptr;
};

void performBlast(World& world, const Blast& blast);

// The bombs that carry their own blast: the effect, the push, and the bomb itself is gone
// at the end of the frame.
void blastAndVanish(Component& bomb, const Asset<Template>& effect, Quaternion effectRotation,
                    const Blast& blast);

}  // namespace sb
