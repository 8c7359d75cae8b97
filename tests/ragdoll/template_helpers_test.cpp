#include "platform/physics/box_collider.h"
#include "ragdoll/Setter_centerOfMass.h"
#include "ragdoll/util_alwaysLookSameDir.h"
#include "ragdoll_fixture.h"
#include "support/expect_near.h"

namespace sb::test {
namespace {

// A body whose box sits off its origin, with a marker child lower down.
Entity* offCentreBody(TestWorld& tw, bool moveCentre) {
    Entity* e = tw.create("Body");
    e->transform().setPosition({0, 5, 0});
    e->addComponent<RigidBody>()->setUseGravity(false);
    auto* box = e->addComponent<BoxCollider>();
    box->setCenter({0, 1, 0});
    Entity* marker = tw.create("Marker", e);
    marker->transform().setLocalPosition({0, -0.5f, 0});
    auto* setter = e->addComponent<Setter_centerOfMass>();
    setter->gObj_point_centerOfMass = marker;
    setter->setNewCenterOfMass = moveCentre;
    return e;
}

TEST_F(RagdollTest, TheCentreOfMassMovesToTheMarkerOnlyWhenAsked) {
    Entity* moved = offCentreBody(tw, true);
    Entity* kept = offCentreBody(tw, false);
    tw.step();
    expectNear(moved->getComponent<RigidBody>()->centerOfMass(), {0, -0.5f, 0});
    expectNear(kept->getComponent<RigidBody>()->centerOfMass(), {0, 1, 0});
}

TEST_F(RagdollTest, AHeldOrientationIgnoresTheTumblingParent) {
    Entity* parent = tw.create("Tumbler");
    Entity* child = tw.create("Marker", parent);
    child->addComponent<util_alwaysLookSameDir>();
    tw.step();
    for (int i = 0; i < 30; ++i) {
        parent->transform().rotate({7, 11, 13});
        // Two frames hold at least one physics tick, where the orientation is put back.
        tw.step(2);
    }
    expectNear(child->transform().forward(), Vector3::up(), 1e-4f);
    EXPECT_NEAR(Quaternion::angle(child->transform().rotation(),
                                  child->getComponent<util_alwaysLookSameDir>()->dir),
                0, 0.01f);
}

// The tower's blocks leave their base when it is placed: each is an object of its own,
// standing where the template put it.
TEST_F(RagdollTest, TheTowerLetsGoOfItsBlocksWhereTheyStand) {
    std::string error;
    auto tower = tw->assets().load<Template>("templates/structures/tower.json", &error);
    ASSERT_TRUE(tower) << error;
    Entity* root = tw->instantiate(*tower, {2, 0, 3}, Quaternion::euler(0, 30, 0));
    std::vector<Ref<Entity>> blocks;
    std::vector<Vector3> placed;
    for (Entity* c : root->children())
        if (c->name() == "Block") {
            blocks.push_back(c);
            placed.push_back(c->transform().position());
        }
    ASSERT_EQ(blocks.size(), 18u);
    tw.step();
    for (size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_TRUE(blocks[i]);
        EXPECT_EQ(blocks[i]->parent(), nullptr);
        expectNear(blocks[i]->transform().position(), placed[i], 1e-3f);
    }
    tw->destroy(root);
    tw.step();
    for (auto& b : blocks)
        EXPECT_TRUE(b) << "deleting the base leaves the blocks";
}

}  // namespace
}  // namespace sb::test
