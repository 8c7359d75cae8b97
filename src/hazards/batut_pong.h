#pragma once

#include "platform/core/math.h"

namespace sb {

class Entity;
class obj_rates;

// What the three trampoline generations share: the sideways tilt draw, the height test
// and the kick itself.
namespace batut {

// The tilt of one bounce: pDir = (nx, 1, nz) pushes, tDir = (nx, 0, nz) spins. Draws nx,
// then nz.
struct Tilt {
    Vector3 pDir, tDir;
};
Tilt drawTilt(float noiseX, float noiseZ);

// False when `g` is lower than the reference point (equal height passes). A trampoline
// without a reference point bounces nothing and says so.
bool highEnough(const Entity& g, const Entity* pointOfPong, const Entity& trampoline);

// An upward kick with spin: impulse pDir x p x factor and torque tDir x p x factor x 0.1 on
// the victim's rigid body. A victim without one is skipped with a log line.
void kick(Entity& victim, const Tilt& tilt, float p, float factor, const Entity& trampoline);

// Traits for the later generations: the touched entity's own (which must allow bouncing),
// else its root's (used as they are). Null when the entity is not to be bounced. Writes the
// lookup's log lines.
obj_rates* traitsToBounce(Entity& g, Entity& trampoline);

// The second and third generations' bounce after the traits lookup: the height test (not
// for ragdoll parts), the tilt, the redirect to BT_pointToPush. Returns the entity to kick
// and the tilt, or null when there is no bounce.
Entity* prepareBounce(Entity& g, const obj_rates& traits, const Entity* pointOfPong,
                      const Entity& trampoline, float noiseX, float noiseZ, Tilt& tilt);

// PongObject of the second and third generations: traits with root fallback, the height
// test, the tilt and the redirect, then the generation's own kick.
template <class Trampoline>
void pongObject(Trampoline& trampoline, Entity& g, const Entity* pointOfPong) {
    obj_rates* traits = traitsToBounce(g, trampoline.entity());
    if (!traits) return;
    Tilt tilt;
    Entity* victim = prepareBounce(g, *traits, pointOfPong, trampoline.entity(), trampoline.noiseX,
                                   trampoline.noiseZ, tilt);
    if (victim) trampoline.pong(*victim, tilt, *traits);
}

}  // namespace batut
}  // namespace sb
