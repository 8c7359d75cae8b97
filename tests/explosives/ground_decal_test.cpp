#include <string>

#include "explosives_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/render/particle_effect.h"

namespace sb::test {
namespace {

struct MarkCase {
    std::string where;
    float blastHeight;
    bool marked;       // a scorch is made
    float markHeight;  // the surface it lies on, when there is one
};

std::ostream& operator<<(std::ostream& os, const MarkCase& c) {
    return os << c.where;
}

class ScorchTest : public ExplosivesTest, public ::testing::WithParamInterface<MarkCase> {};

// A blast's scorch lies on the fixed surface below it within reach (the ground, a fixed
// ledge), never on a body that is about to fly, and is not made at all high up in the air.
TEST_P(ScorchTest, TheScorchLiesOnTheSurfaceBelowOrIsNotMade) {
    const MarkCase& c = GetParam();
    // A fixed ledge at x = 10, its top at y = 1.
    Entity* ledge = tw.create("Ledge");
    ledge->transform().setPosition({10, 0.5f, 0});
    ledge->addComponent<BoxCollider>()->setSize({2, 1, 2});
    // A crate floating at x = -10, its top at y = 1.5: it flies off with the blast.
    target("Crate", {-10, 1.25f, 0});
    frames(2);

    float x = c.where == "over the ledge" ? 10.0f : c.where == "over a crate" ? -10.0f : 0.0f;
    for (const char* blast : {"blast_small", "blast_medium", "blast_big", "blast_mine"}) {
        SCOPED_TRACE(blast);
        Entity* effect =
            spawn(std::string("templates/bombs/effects/") + blast + ".json", {x, c.blastHeight, 0});
        ASSERT_NE(effect, nullptr);
        Ref<Entity> scorch = effect->findChild("Scorch");
        ASSERT_TRUE(scorch);
        frames(2);
        if (!c.marked) {
            EXPECT_FALSE(scorch && !scorch->isDestroyed()) << "no mark in mid-air";
        } else {
            ASSERT_TRUE(scorch && !scorch->isDestroyed());
            auto* mark = scorch->getComponent<ParticleEffect>();
            ASSERT_EQ(mark->particles().size(), 1u);
            Vector3 p = mark->particles()[0].position;
            EXPECT_NEAR(p.y, c.markHeight, 0.05f) << "lying on the surface";
            EXPECT_NEAR(p.x, x, 1e-3f) << "straight below the blast";
        }
        tw->destroy(effect);
        frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Blasts, ScorchTest,
                         ::testing::Values(MarkCase{"on the ground", 0.0f, true, 0.0f},
                                           MarkCase{"a little below the ground's top", -0.1f, true,
                                                    0.0f},
                                           MarkCase{"two metres up", 2.0f, true, 0.0f},
                                           MarkCase{"high in the air", 6.0f, false, 0.0f},
                                           MarkCase{"over the ledge", 1.4f, true, 1.0f},
                                           MarkCase{"over a crate", 2.0f, true, 0.0f}),
                         [](const auto& info) {
                             std::string n = info.param.where;
                             for (char& ch : n)
                                 if (ch == ' ' || ch == '\'') ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace sb::test
