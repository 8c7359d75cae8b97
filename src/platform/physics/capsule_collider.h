#pragma once

#include "platform/physics/collider.h"

namespace sb {

class CapsuleCollider : public Collider {
public:
    static void reflect(TypeBuilder<CapsuleCollider>& b);
    Vector3 center() const { return center_; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    // 0 = X, 1 = Y, 2 = Z.
    int direction() const { return direction_; }
    void setCenter(Vector3 c);
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);

private:
    friend class Collider;
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;  // end to end, caps included
    int direction_ = 1;
};

}  // namespace sb
