#include <cmath>
#include <string>
#include <vector>

#include "explosives/action_Explosion.h"
#include "explosives_fixture.h"
#include "interaction/bomb_throw.h"

namespace sb::test {
namespace {

// The interaction tool's throw speed (ThrowForce), from a camera's near point towards the
// tapped point.
constexpr float kThrowSpeed = 500.0f;

struct RingCase {
    std::string bomb;
    std::string blast;  // the name of its blast effect
    bool thrown;        // thrown from a camera's near point, or placed at the middle
    int blasts;         // how many go off
    float seconds;      // by when all of them have
};

std::ostream& operator<<(std::ostream& os, const RingCase& c) {
    return os << c.bomb << (c.thrown ? ", thrown" : ", placed");
}

class ThrownBombRingTest : public ExplosivesTest, public ::testing::WithParamInterface<RingCase> {
protected:
    // Crates of the catalogue in a ring of `radius` around the origin.
    std::vector<Entity*> ring(float radius, int n = 8) {
        std::vector<Entity*> crates;
        for (int i = 0; i < n; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
            crates.push_back(spawn("templates/props/small_crate.json",
                                   {radius * std::cos(a), 0.0f, radius * std::sin(a)}));
        }
        return crates;
    }
    // Every blast effect of that name made so far, where it appeared.
    std::vector<Vector3> blastsNamed(const std::string& name) {
        std::vector<Vector3> at;
        tw->scene().forEachEntity([&](Entity& e) {
            if (e.name() == name && !e.isDestroyed()) at.push_back(e.transform().position());
        });
        return at;
    }
};

// Thrown or placed at the middle of a ring of crates, the bomb goes off there and scatters the
// ring: the gas tank does not vent itself away first, the cluster's bomblets land about the
// ring and go off one after another.
TEST_P(ThrownBombRingTest, AThrownBombScattersTheRingItWasThrownAt) {
    const RingCase& c = GetParam();
    std::vector<Entity*> crates = ring(2.5f);
    frames(16);
    std::vector<Vector3> before;
    for (Entity* e : crates)
        before.push_back(e->transform().position());

    if (c.thrown) {
        Asset<Template> bomb = tpl(c.bomb);
        ASSERT_TRUE(bomb);
        ASSERT_NE(throwTowards(tw.world(), *bomb, {0, 4, -10}, {0, 0, 0}, kThrowSpeed), nullptr);
    } else {
        ASSERT_NE(spawn(c.bomb, {0, 0, 0}), nullptr);
    }

    std::vector<Vector3> seen;
    for (int i = 0; i < static_cast<int>(c.seconds * 16.0f); ++i) {
        frames(1);
        for (Vector3 p : blastsNamed(c.blast)) {
            bool known = false;
            for (Vector3 q : seen)
                known = known || Vector3::distance(p, q) < 1e-4f;
            if (!known) seen.push_back(p);
        }
    }
    ASSERT_EQ(static_cast<int>(seen.size()), c.blasts) << "every charge went off in time";
    for (Vector3 p : seen) {
        EXPECT_LT(Vector3(p.x, 0, p.z).magnitude(), 5.0f) << "went off about the ring";
        EXPECT_LT(p.y, 2.0f) << "on the ground, not in mid-air";
    }
    int moved = 0;
    for (size_t i = 0; i < crates.size(); ++i)
        moved += Vector3::distance(crates[i]->transform().position(), before[i]) >= 1.0f;
    EXPECT_GE(moved, 6) << "the ring is scattered";
}

INSTANTIATE_TEST_SUITE_P(
    Bombs, ThrownBombRingTest,
    ::testing::Values(RingCase{"templates/bombs/gas_tank.json", "BlastMedium", true, 1, 4.0f},
                      RingCase{"templates/bombs/cluster_bomb.json", "BlastSmall", false, 5, 6.0f},
                      RingCase{"templates/bombs/cluster_bomb.json", "BlastSmall", true, 5, 6.0f}));

}  // namespace
}  // namespace sb::test
