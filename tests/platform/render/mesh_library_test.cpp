/*
 * Checks the built-in meshes as plain vertex and index data, without drawing them. The
 * parameterised tests run once for each listed MeshKind and look at winding, normals, index range
 * and names. The others compare the sizes of the shapes and make sure that a scene naming an
 * unknown mesh is refused.
 */
#include <gtest/gtest.h>

#include "platform/render/mesh_library.h"
#include "support/test_world.h"

namespace sb {
namespace {

class MeshShapes : public ::testing::TestWithParam<MeshKind> {};

// Culling relies on every triangle winding counter-clockwise seen from outside, and the
// lighting on normals that point outwards.
TEST_P(MeshShapes, TrianglesFaceOutwardsAndIndicesAreInRange) {
    MeshData m = buildMesh(GetParam());
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i], m.vertices.size());
        ASSERT_LT(m.indices[i + 1], m.vertices.size());
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        auto p = [&](size_t k) {
            const MeshVertex& v = m.vertices[m.indices[i + k]];
            return Vector3{v.px, v.py, v.pz};
        };
        const MeshVertex& v0 = m.vertices[m.indices[i]];
        Vector3 face = Vector3::cross(p(1) - p(0), p(2) - p(0));
        if (face.magnitude() < 1e-7f) continue;  // pole slivers
        Vector3 n{v0.nx, v0.ny, v0.nz};
        // In these left-handed axes a triangle that is counter-clockwise from outside has a cross
        // product pointing inwards. Seen from -Z, the corners (0,0), (1,0), (0,1) give +Z while
        // the outward normal is -Z, so the dot product is negative.
        EXPECT_LT(Vector3::dot(face, n), 0.0f) << meshKindName(GetParam()) << " triangle " << i / 3;
        Vector3 centre = (p(0) + p(1) + p(2)) / 3.0f;
        // The shapes surround the origin, so an outward normal leads away from it. The plane
        // passes through the origin and gives 0, hence the small slack.
        EXPECT_GE(Vector3::dot(centre, n), -1e-4f)
            << meshKindName(GetParam()) << " triangle " << i / 3;
    }
}

TEST_P(MeshShapes, NameRoundTrips) {
    EXPECT_EQ(meshKindFromName(meshKindName(GetParam())), GetParam());
}

// A new MeshKind is tested only once it is added to this list.
INSTANTIATE_TEST_SUITE_P(All, MeshShapes,
                         ::testing::Values(MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule,
                                           MeshKind::Cylinder, MeshKind::Plane, MeshKind::Ramp));

TEST(MeshShapes, SizesFollowPrimitiveConventions) {
    struct Case {
        MeshKind kind;
        Vector3 extent;  // half sizes
    };
    const Case cases[] = {
        {MeshKind::Box, {0.5f, 0.5f, 0.5f}},     {MeshKind::Sphere, {0.5f, 0.5f, 0.5f}},
        {MeshKind::Capsule, {0.5f, 1.0f, 0.5f}}, {MeshKind::Cylinder, {0.5f, 1.0f, 0.5f}},
        {MeshKind::Plane, {5.0f, 0.0f, 5.0f}},   {MeshKind::Ramp, {0.5f, 0.5f, 0.5f}}};
    for (const Case& c : cases) {
        // Collects the largest distance from the origin on each axis, which is the half size for a
        // centred shape: the capsule is 2 high and 1 wide, the plane 10 by 10.
        Vector3 hi;
        for (const MeshVertex& v : buildMesh(c.kind).vertices)
            hi = {std::max(hi.x, std::fabs(v.px)), std::max(hi.y, std::fabs(v.py)),
                  std::max(hi.z, std::fabs(v.pz))};
        EXPECT_NEAR(hi.x, c.extent.x, 1e-4f) << meshKindName(c.kind);
        EXPECT_NEAR(hi.y, c.extent.y, 1e-4f) << meshKindName(c.kind);
        EXPECT_NEAR(hi.z, c.extent.z, 1e-4f) << meshKindName(c.kind);
    }
}

TEST(MeshShapes, UnknownMeshNameFailsTheSceneLoad) {
    test::TestWorld w;
    std::string errors;
    // The load must fail as a whole and name the mesh it didn't know, not leave the entity without
    // a shape.
    EXPECT_FALSE(w.loadSceneText(
        R"({"name": "s", "entities": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]}]})",
        &errors));
    EXPECT_NE(errors.find("unknown mesh \"teapot\""), std::string::npos) << errors;
}

}  // namespace
}  // namespace sb
