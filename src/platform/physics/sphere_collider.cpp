/*
 * Registers and changes the sphere's centre and radius: a value that fails its check leaves the
 * old one in place, while an accepted one is stored before shapeChanged() is called.
 */
#include "platform/physics/sphere_collider.h"

namespace sb {

void SphereCollider::reflect(TypeBuilder<SphereCollider>& b) {
    reflectCommon(b);
    b.field("center", &SphereCollider::center_, -kWorldExtent, kWorldExtent)
        .field("radius", &SphereCollider::radius_, -kWorldExtent, kWorldExtent);
}

void SphereCollider::setCenter(Vector3 c) {
    if (!warnIfBad(c.isFinite(), *this, "centre")) return;
    center_ = c;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    if (!warnIfBad(finiteSize(r), *this, "radius")) return;
    radius_ = r;
    shapeChanged();
}

}  // namespace sb
