/*
 * Describes a sphere by a centre and a radius, read directly but changed through setters, because
 * a bare write would skip the shapeChanged() call.
 */
#pragma once

#include "platform/physics/collider.h"

namespace sb {

class SphereCollider : public Collider {
public:
    static void reflect(TypeBuilder<SphereCollider>& b);
    Vector3 center() const { return center_; }
    float radius() const { return radius_; }
    void setCenter(Vector3 c);
    void setRadius(float r);

private:
    friend class Collider;
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace sb
