#include "explosives/effect_groundDecal.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

namespace {

// A blast's centre can sit a little below the surface it happened on (a bomb's origin at its
// base): the search starts this far above it.
constexpr float kAbove = 0.3f;

}  // namespace

void effect_groundDecal::reflect(TypeBuilder<effect_groundDecal>& t) {
    t.field("reach", &effect_groundDecal::reach, 0.0f, 100.0f)
        .field("lift", &effect_groundDecal::lift, 0.0f, 1.0f);
}

void effect_groundDecal::start() {
    Vector3 at = transform().position();
    Ray down{at + Vector3::up() * kAbove, Vector3::down()};
    // Only the fixed world holds a mark: anything with a body moves away from under it.
    for (const RaycastHit& hit : Physics::raycastAll(world(), down, reach + kAbove,
                                                     Physics::kDefaultRaycastLayers, false)) {
        if (hit.collider && hit.collider->attachedRigidbody()) continue;
        transform().setPosition(hit.point + Vector3::up() * lift);
        if (auto* mark = getComponent<ParticleEffect>()) mark->setEnabled(true);
        return;
    }
    world().destroy(&entity());
}

}  // namespace sb
