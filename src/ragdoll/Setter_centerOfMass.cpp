/*
 * Overrides a rigid body's centre of mass once, at start, with the local position of a marker
 * entity. If the body or the marker is missing it logs a warning and changes nothing.
 */
#include "ragdoll/Setter_centerOfMass.h"

#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"

namespace sb {

void Setter_centerOfMass::reflect(TypeBuilder<Setter_centerOfMass>& t) {
    t.field("rb", &Setter_centerOfMass::rb)
        .field("gObj_point_centerOfMass", &Setter_centerOfMass::gObj_point_centerOfMass)
        .field("centerOfMass", &Setter_centerOfMass::centerOfMass)
        .field("setNewCenterOfMass", &Setter_centerOfMass::setNewCenterOfMass);
}

void Setter_centerOfMass::start() {
    if (!setNewCenterOfMass) return;
    rb = getComponent<RigidBody>();
    Entity* marker = gObj_point_centerOfMass.get();
    if (!rb || !marker) {
        Log::warning("Setter_centerOfMass on " + entity().name() +
                     (rb ? ": no marker entity set" : ": no rigid body on the entity") +
                     "; the centre of mass stays where the physics put it");
        return;
    }
    // Local to the marker's parent, so the marker should be a direct child of the body's entity.
    // Moving it later has no effect.
    centerOfMass = marker->transform().localPosition();
    rb->setCenterOfMass(centerOfMass);
}

}  // namespace sb
