#include <string>

#include "platform/data/scene_list.h"
#include "ragdoll_fixture.h"

namespace sb::test {
namespace {

// How far a figure's carrying body leans from standing, in degrees.
float lean(Entity* figure) {
    return Vector3::angle(figure->transform().up(), Vector3::up());
}

struct HitCase {
    std::string figure;
    float speed;
    bool falls;
};

std::ostream& operator<<(std::ostream& os, const HitCase& c) {
    return os << c.figure << " at " << c.speed;
}

class FigureHitTest : public RagdollTest, public ::testing::WithParamInterface<HitCase> {};

// Hit sideways at the chest, as a thrown prop or a push strikes: below the switch speed the
// figure sways and stands on, animated; above it, it falls limp.
TEST_P(FigureHitTest, AFigureHitSoftlyStandsAndHitHardFallsLimp) {
    const HitCase& c = GetParam();
    Entity* figure = spawn(c.figure + ".json", {0, 0, 0});
    ASSERT_NE(figure, nullptr);
    tw.seconds(0.5f);
    RigidBody* carrier = figure->getComponent<RigidBody>();
    carrier->addForce({c.speed, 0, 0}, ForceMode::VelocityChange);
    tw.seconds(3.0f);
    EXPECT_EQ(controllerOf(figure) == nullptr, c.falls);
    if (!c.falls) {
        EXPECT_LT(lean(figure), 5.0f) << "it stands upright";
    }
}

INSTANTIATE_TEST_SUITE_P(Ragdoll, FigureHitTest,
                         ::testing::Values(HitCase{"dude", 5.0f, false},
                                           HitCase{"dude", 8.0f, false},
                                           HitCase{"dude", 9.5f, true}, HitCase{"kid", 5.0f, false},
                                           HitCase{"kid", 8.0f, false}, HitCase{"kid", 9.5f, true},
                                           HitCase{"bruiser", 5.0f, false},
                                           HitCase{"bruiser", 8.0f, false},
                                           HitCase{"bruiser", 9.5f, true}));

// The case seen in play: a barrel rolled into a figure at 7 u/s knocks it aside, not flat.
TEST_F(RagdollTest, ABarrelAtSevenLeavesAFigureStanding) {
    Entity* figure = spawn("dude.json", {0, 0, 0});
    ASSERT_NE(figure, nullptr);
    std::string error;
    auto barrel = tw->assets().load<Template>("templates/props/barrel.json", &error);
    ASSERT_TRUE(barrel) << error;
    tw.seconds(0.5f);
    Entity* b = tw->instantiate(*barrel, {-3, 0.9f, 0}, Quaternion::identity());
    b->getComponent<RigidBody>()->setVelocity({7, 0, 0});
    tw.seconds(3.0f);
    EXPECT_NE(controllerOf(figure), nullptr);
    EXPECT_LT(lean(figure), 5.0f);
}

// The intro's standing figures stand through the intro, or fall limp when a throw hits them:
// never lying animated.
TEST(IntroFigures, StandOrFallLimp) {
    TestWorld tw{WorldOptions{}};
    const SceneEntry* entry = tw->sceneList().byIndex(0);
    ASSERT_NE(entry, nullptr);
    std::string errors;
    ASSERT_TRUE(tw->loadSceneNow(entry->file, &errors, entry->index)) << errors;
    tw.seconds(9.5f);
    for (const char* name : {"StandingDude", "StandingBruiser", "LateDude"}) {
        Entity* figure = tw->scene().find(name);
        ASSERT_NE(figure, nullptr) << name;
        if (figure->getComponent<dude02_controller>()) {
            EXPECT_LT(lean(figure), 5.0f) << name << " is animated, so it stands";
        }
    }
}

}  // namespace
}  // namespace sb::test
