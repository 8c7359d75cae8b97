/*
 * Supplies the points and triangle indices of a mesh collider, either set directly or looked up
 * from a built-in name. Setters store the source and call shapeChanged(); the two resolved getters
 * then pick the same source, so indices always refer to the points returned beside them.
 */
#include "platform/physics/mesh_collider.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/scene/entity.h"

namespace sb {

void MeshCollider::reflect(TypeBuilder<MeshCollider>& b) {
    reflectCommon(b);
    b.field("mesh", &MeshCollider::mesh_)
        .field("convex", &MeshCollider::convex_)
        .field("points", &MeshCollider::points_)
        .field("triangles", &MeshCollider::triangles_)
        .field("center", &MeshCollider::center_, -kWorldExtent, kWorldExtent);
}

// Stored points still win over the name, so a new name changes the resolved mesh only while
// `points_` is empty.
void MeshCollider::setMesh(std::string name) {
    mesh_ = std::move(name);
    shapeChanged();
}

void MeshCollider::setPoints(std::vector<Vector3> points, std::vector<int> triangles) {
    // Checked before anything is assigned: one non-finite point leaves the old points and
    // triangles both in place.
    for (Vector3 p : points)
        if (!warnIfBad(p.isFinite(), *this, "mesh point")) return;
    points_ = std::move(points);
    triangles_ = std::move(triangles);
    shapeChanged();
}

void MeshCollider::setConvex(bool on) {
    convex_ = on;
    shapeChanged();
}

std::vector<Vector3> MeshCollider::resolvedPoints() const {
    if (!points_.empty() || mesh_.empty()) return points_;
    if (mesh_ == "box")
        return {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
    if (mesh_ == "ramp")
        return {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
                {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
    Log::warning("physics: unknown mesh \"" + mesh_ + "\" on \"" + entity().name() + "\"");
    return {};
}

std::vector<int> MeshCollider::resolvedTriangles() const {
    // Tests the points, not the triangles: own points without triangles give an empty list, never
    // a built-in's indices.
    if (!points_.empty() || mesh_.empty()) return triangles_;
    if (mesh_ == "box")
        return {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    if (mesh_ == "ramp")
        return {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 0, 4, 5, 0, 5, 1, 0, 2, 4, 1, 5, 3};
    return {};
}

}  // namespace sb
