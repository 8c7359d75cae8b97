#pragma once

#include <string>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/component.h"

namespace sb {

class RigidBody;

// A shape on an entity. With a body on the entity or above it is part of that body;
// otherwise it is static geometry. A trigger reports overlaps and pushes nothing.
// Switch it off with setEnabled(false).
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    float friction() const { return friction_; }
    float bounciness() const { return bounciness_; }
    float rollingFriction() const { return rollingFriction_; }
    void setMaterial(float friction, float bounciness, float rollingFriction);

    // The body this collider belongs to (on its entity or above), or null.
    RigidBody* attachedRigidbody() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    template <class T>
    static void reflectCommon(TypeBuilder<T>& b) {
        b.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))
            .field("friction", static_cast<float T::*>(&Collider::friction_))
            .field("bounciness", static_cast<float T::*>(&Collider::bounciness_))
            .field("rollingFriction", static_cast<float T::*>(&Collider::rollingFriction_));
    }
    // Rebuilds the backend shape after a dimension changed.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;

    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    // Without it piles of round things roll forever and never sleep.
    float rollingFriction_ = 0.2f;

    PhysicsCollider* shape_ = nullptr;
};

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

// A convex hull (ramps, wedges) or, with convex off and no body, a static triangle mesh
// for map geometry. The points come from `points` or from a built-in mesh name:
// "box" or "ramp" (a wedge rising towards +Z), both one unit across.
class MeshCollider : public Collider {
public:
    static void reflect(TypeBuilder<MeshCollider>& b);
    const std::string& mesh() const { return mesh_; }
    bool convex() const { return convex_; }
    const std::vector<Vector3>& points() const { return points_; }
    const std::vector<int>& triangles() const { return triangles_; }
    Vector3 center() const { return center_; }
    void setMesh(std::string name);
    void setPoints(std::vector<Vector3> points, std::vector<int> triangles = {});
    void setConvex(bool on);
    // The points after the built-in mesh name is resolved.
    std::vector<Vector3> resolvedPoints() const;
    std::vector<int> resolvedTriangles() const;

private:
    friend class Collider;
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    std::string mesh_;
    bool convex_ = true;
    std::vector<Vector3> points_;
    std::vector<int> triangles_;
    Vector3 center_;
};

}  // namespace sb
