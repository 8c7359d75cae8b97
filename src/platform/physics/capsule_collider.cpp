/*
 * Registers a capsule's dimensions for reflection and changes them at run time. Each setter ends
 * in shapeChanged() once its value is stored; a non-finite centre, radius or height is logged and
 * dropped before that, leaving the old value and shape.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

namespace sb {

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& b) {
    reflectCommon(b);
    b.field("center", &CapsuleCollider::center_, -kWorldExtent, kWorldExtent)
        .field("radius", &CapsuleCollider::radius_, -kWorldExtent, kWorldExtent)
        .field("height", &CapsuleCollider::height_, -kWorldExtent, kWorldExtent)
        .field("direction", &CapsuleCollider::direction_)
        .field("flatEnds", &CapsuleCollider::flatEnds_);
}

void CapsuleCollider::setCenter(Vector3 c) {
    if (!warnIfBad(c.isFinite(), *this, "centre")) return;
    center_ = c;
    shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
    // Tests only for NaN and infinity, so zero and negative radii pass.
    if (!warnIfBad(finiteSize(r), *this, "radius")) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!warnIfBad(finiteSize(h), *this, "height")) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // An axis out of range goes to the nearest valid one: 5 becomes 2 (Z), -1 becomes 0 (X).
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

void CapsuleCollider::setFlatEnds(bool on) {
    flatEnds_ = on;
    shapeChanged();
}

}  // namespace sb
