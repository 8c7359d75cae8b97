/*
 * Checks what raycasts and sphere overlaps find in small hand-placed scenes, and that collider
 * shapes follow scale and mesh data. Each test builds its own TestWorld, queries it through
 * Physics and compares the answer with faces worked out from positions and sizes. Several queries
 * come straight after bodies are made or switched, with no step between, so they also require that
 * such changes are visible at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.h"
#include "platform/physics/mesh_collider.h"

namespace sb::test {
namespace {

TEST(PhysicsRaycast, ChildColliderOfParentBodyReportsTheChildAndNoBody) {
    TestWorld tw;
    makeGround(tw);
    Entity* cart = makeBox(tw, "Cart", {0, 1, 0});
    Entity* handle = tw.create("Handle", cart);
    handle->transform().setLocalPosition({3, 0, 0});
    auto* handleBox = handle->addComponent<BoxCollider>();

    RaycastHit hit;
    // The handle's centre is at 1 + 0 = 1 in y and its box is 1 high, so the ray from 10 meets the
    // top at 1.5 after travelling 8.5. At x = 3 it is well clear of the cart's own box, which ends
    // at 0.5.
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({3, 10, 0}), 100, hit));
    EXPECT_EQ(hit.collider, handleBox);
    EXPECT_EQ(hit.entity, handle);
    EXPECT_EQ(hit.rigidbody, nullptr);  // the body sits on the parent
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);

    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit));
    EXPECT_EQ(hit.entity, cart);
    EXPECT_EQ(hit.rigidbody, cart->getComponent<RigidBody>());
}

TEST(PhysicsRaycast, LayersTriggersAndDistance) {
    TestWorld tw;
    makeGround(tw);
    Entity* trigger = tw.create("Zone");
    trigger->transform().setPosition({0, 2, 0});
    trigger->addComponent<BoxCollider>()->setTrigger(true);
    Entity* ignored = tw.create("Ignored");
    ignored->transform().setPosition({0, 4, 0});
    ignored->setLayer(Layers::IgnoreRaycast);
    ignored->addComponent<BoxCollider>();

    RaycastHit hit;
    // The tops along this ray are 4.5 for the ignored box, 2.5 for the trigger and 0 for the
    // ground, so each change of mask or trigger flag below shows up as a different nearest hit.
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit));
    EXPECT_EQ(hit.entity, trigger) << "picks skip IgnoreRaycast and hit triggers by default";
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit,
                                 Physics::kDefaultRaycastLayers, false));
    EXPECT_EQ(hit.entity->name(), "Ground");
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit, Layers::kAll));
    EXPECT_EQ(hit.entity, ignored);
    // A reach of 5 from y = 10 ends at y = 5, above even the highest box, so distance alone is
    // enough to rule out a hit.
    EXPECT_FALSE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 5.0f, hit,
                                  Layers::mask(Layers::Default), false));
    EXPECT_FALSE(Physics::raycast(tw.world(), Ray{{0, 10, 0}, {0, 0, 0}}, 100, hit))
        << "no direction, no hit";

    // The results are expected nearest first, which here is also from the highest top to the
    // lowest.
    auto all = Physics::raycastAll(tw.world(), downRay({0, 10, 0}), 100, Layers::kAll);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].entity, ignored);
    EXPECT_EQ(all[1].entity, trigger);
    EXPECT_EQ(all[2].entity->name(), "Ground");
}

// A pick goes through a pile of bodies whose boxes touch and overlap along the ray: the
// nearest one is hit whichever order they came in, also right after each new one arrives.
TEST(PhysicsRaycast, TheNearestOfAPileAlongTheRayIsHitWhateverItsOrder) {
    struct Case {
        const char* name;
        bool topFirst;
        Vector3 from, direction;
    };
    // The slanted ray falls as fast as it moves along x. The top crate's centre is at 0.5 + 0.99 *
    // 29 = 29.21, so its upper face is at 29.71; the ray gets there at x = -0.21, inside the
    // face's half width of 0.5. It therefore enters through the top, like the vertical rays, and
    // one height check serves all three cases.
    const Case cases[] = {
        {"straight down, bottom first", false, {0.2f, 50, 0.1f}, {0, -1, 0}},
        {"straight down, top first", true, {0.2f, 50, 0.1f}, {0, -1, 0}},
        {"slanted, top first", true, {-20, 49.5f, 0.1f}, {1, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        makeGround(tw);
        std::vector<Entity*> boxes;
        for (int i = 0; i < 30; ++i) {
            // With topFirst, i = 0 gives level 29 and i = 29 gives level 0, so the highest box is
            // the first in the vector; otherwise it is the last.
            int level = c.topFirst ? 29 - i : i;
            // Face to face and a little into each other, as a pile made in one frame is.
            boxes.push_back(makeBox(tw, "Crate", {0, 0.5f + 0.99f * static_cast<float>(level), 0}));
            RaycastHit hit;
            // Casting after every box makes the world answer with the pile half built, instead of
            // taking in all thirty before a single query.
            ASSERT_TRUE(
                Physics::raycast(tw.world(), {c.from, c.direction.normalized()}, 1000, hit));
        }
        Entity* top = c.topFirst ? boxes.front() : boxes.back();
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(tw.world(), {c.from, c.direction.normalized()}, 1000, hit));
        EXPECT_EQ(hit.entity, top);
        EXPECT_NEAR(hit.point.y, top->transform().position().y + 0.5f, 1e-3f);
    }
}

TEST(PhysicsRaycast, SwitchedOffColliderIsNoLongerHit) {
    TestWorld tw;
    makeGround(tw);
    Entity* crate = makeBox(tw, "Crate", {0, 0.5f, 0});
    auto* box = crate->getComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit));
    EXPECT_EQ(hit.entity, crate);

    // No step runs between this switch and the cast, so the query itself must already see the
    // collider gone; the same holds for the setActive calls below.
    box->setEnabled(false);
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit));
    EXPECT_EQ(hit.entity->name(), "Ground");

    box->setEnabled(true);
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit));
    EXPECT_EQ(hit.entity, crate);

    crate->setActive(false);
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit));
    EXPECT_EQ(hit.entity->name(), "Ground") << "an inactive entity leaves the world";
    crate->setActive(true);
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit));
    EXPECT_EQ(hit.entity, crate);

    tw->destroy(crate);
    // Unlike the switches above, the destroyed crate is given a step before the next cast.
    tw.step();
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit));
    EXPECT_EQ(hit.entity->name(), "Ground");
}

TEST(PhysicsOverlap, OneEntryPerColliderOfACompoundAndTriggersIncluded) {
    TestWorld tw;
    Entity* body = makeBox(tw, "Body", {0, 0, 0});
    body->getComponent<RigidBody>()->setUseGravity(false);
    Entity* left = tw.create("Left", body);
    left->transform().setLocalPosition({-1.5f, 0, 0});
    auto* leftBox = left->addComponent<BoxCollider>();
    Entity* right = tw.create("Right", body);
    right->transform().setLocalPosition({1.5f, 0, 0});
    auto* rightSphere = right->addComponent<SphereCollider>();
    auto* sensor = right->addComponent<SphereCollider>();
    sensor->setRadius(1.0f);
    sensor->setTrigger(true);
    Entity* far = tw.create("Far");
    far->transform().setPosition({20, 0, 0});
    far->addComponent<BoxCollider>();

    // Four colliders lie within reach: the body's box, the left box, and both spheres on the right
    // entity, which count separately. The far box begins at x = 19.5, beyond the radius of 5.
    auto found = Physics::overlapSphere(tw.world(), {0, 0, 0}, 5.0f);
    ASSERT_EQ(found.size(), 4u);
    // Together with the size check, finding each pointer exactly once rules out a duplicate
    // standing in for a missing collider.
    for (Collider* c : {static_cast<Collider*>(body->getComponent<BoxCollider>()),
                        static_cast<Collider*>(leftBox), static_cast<Collider*>(rightSphere),
                        static_cast<Collider*>(sensor)})
        EXPECT_EQ(std::count(found.begin(), found.end(), c), 1) << c->entity().name();

    EXPECT_EQ(Physics::overlapSphere(tw.world(), {0, 0, 0}, 5.0f, Layers::kAll, false).size(), 3u);
    // Just past the left box: only touching colliders count, near ones do not.
    auto edge = Physics::overlapSphere(tw.world(), {-2.2f, 0, 0}, 0.15f);
    EXPECT_TRUE(edge.empty());
    // The left box spans x from -2 to -1. The sphere before reached only to -2.05 and missed by
    // 0.05; this one reaches to -1.95 and overlaps by the same amount.
    edge = Physics::overlapSphere(tw.world(), {-2.05f, 0, 0}, 0.1f);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(edge[0], leftBox);
    EXPECT_TRUE(
        Physics::overlapSphere(tw.world(), {0, 0, 0}, 5.0f, Layers::mask(Layers::Water)).empty());
}

TEST(PhysicsShapes, ScaleChangesReachTheShapes) {
    TestWorld tw;
    Entity* holder = tw.create("Holder");
    Entity* crate = tw.create("Crate", holder);
    auto* rb = crate->addComponent<RigidBody>();
    // There is no ground here, so a dynamic crate would fall during the steps and the measured top
    // would no longer depend on scale alone.
    rb->setKinematic(true);
    crate->addComponent<BoxCollider>();
    tw.step();

    auto topAt = [&]() {
        RaycastHit hit;
        // EXPECT is used because a fatal ASSERT returns void and cannot compile in a lambda that
        // returns a value.
        EXPECT_TRUE(Physics::raycast(tw.world(), downRay({0, 50, 0}), 100, hit));
        return hit.point.y;
    };
    EXPECT_NEAR(topAt(), 0.5f, 0.02f);
    // A unit box scaled by 3 in y has its top at 1.5, and the holder's scale of 2 then doubles
    // that to 3. A step runs after each change before the top is measured.
    crate->transform().setLocalScale({1, 3, 1});
    tw.step();
    EXPECT_NEAR(topAt(), 1.5f, 0.02f);
    holder->transform().setLocalScale({2, 2, 2});
    tw.step();
    EXPECT_NEAR(topAt(), 3.0f, 0.02f) << "an ancestor's scale reaches the shape too";
}

TEST(PhysicsShapes, MeshCollidersAsHullAndStaticMesh) {
    TestWorld tw;
    Entity* ramp = tw.create("Ramp");
    ramp->addComponent<MeshCollider>()->setMesh("ramp");
    Entity* floor = tw.create("Floor");
    floor->transform().setPosition({10, 0, 0});
    auto* mesh = floor->addComponent<MeshCollider>();
    mesh->setConvex(false);
    // Two triangles form a 2 by 2 square, wound so that the cross product of their edges points
    // up, towards the rays cast from above.
    mesh->setPoints({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0}), 100, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 0.03f) << "halfway up the slope";
    // Moving 0.4 along z raises the expected hit by 0.4, so this pair of rays checks the slope and
    // not just one height.
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({0, 10, 0.4f}), 100, hit));
    EXPECT_NEAR(hit.point.y, 0.4f, 0.03f);
    // In the floor's own frame this is x = 0.5, z = 0.5, which lies on the diagonal shared by the
    // two triangles, so a gap along that edge would let the ray through.
    ASSERT_TRUE(Physics::raycast(tw.world(), downRay({10.5f, 10, 0.5f}), 100, hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // The sphere's centre is also on the shared diagonal, so it touches both triangles, yet the
    // mesh must be listed once: entries are per collider, not per triangle.
    EXPECT_EQ(Physics::overlapSphere(tw.world(), {10, 0, 0}, 0.5f).size(), 1u);
}

}  // namespace
}  // namespace sb::test
