#include "ragdoll_fixture.h"

namespace sb::test {
namespace {

// A timed bomb going off beside a standing figure: the blast moves the carrying body (the
// limbs are kinematic and without colliders until then), the figure drops and comes to rest.
TEST_F(RagdollTest, ABombBesideAFigureDropsIt) {
    Entity* figure = spawn("dude.json", {0, 0, 0});
    std::string error;
    auto bomb = tw->assets().load<Template>("templates/bombs/timed_bomb.json", &error);
    ASSERT_TRUE(bomb) << error;
    tw->instantiate(*bomb, {1.5f, 0, 0}, Quaternion::identity());
    tw.seconds(3.5f);
    ASSERT_NE(controllerOf(figure), nullptr) << "standing before the bang";
    tw.seconds(1.0f);
    EXPECT_EQ(controllerOf(figure), nullptr) << "the blast dropped the figure";
    tw.seconds(8.0f);
    for (Entity* part : figure->children())
        if (auto* body = part->getComponent<RigidBody>()) {
            EXPECT_GT(part->transform().position().y, 0.01f) << part->name();
            EXPECT_TRUE(body->isSleeping()) << part->name() << " at rest";
        }
}

}  // namespace
}  // namespace sb::test
