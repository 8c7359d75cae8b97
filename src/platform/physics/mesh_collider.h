#pragma once

#include <string>
#include <vector>

#include "platform/physics/collider.h"

namespace sb {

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
