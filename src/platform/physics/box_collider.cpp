/*
 * Registers a box's centre and size for reflection and lets both be changed at run time; a setter
 * that accepts its value ends in shapeChanged(), so the physics shape follows.
 */
#include "platform/physics/box_collider.h"

namespace sb {

void BoxCollider::reflect(TypeBuilder<BoxCollider>& b) {
    reflectCommon(b);
    b.field("center", &BoxCollider::center_, -kWorldExtent, kWorldExtent)
        .field("size", &BoxCollider::size_, -kWorldExtent, kWorldExtent);
}

void BoxCollider::setCenter(Vector3 c) {
    if (!warnIfBad(c.isFinite(), *this, "centre")) return;
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vector3 s) {
    // Only non-finite sizes are refused; zero and negative ones are stored as given.
    if (!warnIfBad(s.isFinite(), *this, "size")) return;
    size_ = s;
    shapeChanged();
}

}  // namespace sb
