/*
 * Holds the centre and size of a box-shaped collider; other code changes them through setters,
 * while the befriended physics classes can reach the fields directly.
 */
#pragma once

#include "platform/physics/collider.h"

namespace sb {

class BoxCollider : public Collider {
public:
    static void reflect(TypeBuilder<BoxCollider>& b);
    Vector3 center() const { return center_; }
    Vector3 size() const { return size_; }
    void setCenter(Vector3 c);
    void setSize(Vector3 s);

private:
    friend class Collider;
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

}  // namespace sb
