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
    // Stands for a cylinder (a barrel): see flatEnds_.
    bool flatEnds() const { return flatEnds_; }
    void setCenter(Vector3 c);
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);
    void setFlatEnds(bool on);

private:
    friend class Collider;
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;  // end to end, caps included
    int direction_ = 1;
    // A barrel drawn as a capsule would roll over its rounded ends and rock on them for
    // seconds; a real one has flat ends and rolls only about its axis.
    bool flatEnds_ = false;
};

}  // namespace sb
