#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/scene/template.h"
#include "ragdoll/dude02_controller.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

struct BounceCase {
    std::string trampoline;
    std::string object;
    float lowestPeak;
};

std::ostream& operator<<(std::ostream& os, const BounceCase& c) {
    return os << c.object << " on " << c.trampoline;
}

// The catalogue's trampolines and objects as they ship, on a wide floor.
class TrampolineBounceTest : public ::testing::TestWithParam<BounceCase> {
protected:
    TestWorld tw{WorldOptions{}};

    TrampolineBounceTest() {
        Entity* g = tw.create("Ground");
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>()->setSize({200, 1, 200});
    }

    Entity* place(const std::string& path, Vector3 at) {
        std::string error;
        auto t = tw->assets().load<Template>("templates/" + path + ".json", &error);
        EXPECT_TRUE(t) << error;
        return t ? tw->instantiate(*t, at, Quaternion::identity()) : nullptr;
    }
};

// Dropped onto the bed as a tap drops it, every object bounces to a height a player can
// follow and comes down near the trampoline.
TEST_P(TrampolineBounceTest, EveryObjectBouncesWithinAFollowableHeightAndStaysNear) {
    const BounceCase& c = GetParam();
    ASSERT_NE(place("special/" + c.trampoline, {0, 0, 0}), nullptr);
    Entity* object = place(c.object, {0, 0.8f, 0});
    ASSERT_NE(object, nullptr);
    Ref<Entity> ref = object;
    bool figure = object->getComponent<dude02_controller>() != nullptr;
    // A figure that falls limp is followed by its chest.
    auto tracked = [&]() -> Entity* {
        if (figure && !object->getComponent<dude02_controller>())
            if (Entity* chest = object->findChild("Chest")) return chest;
        return object;
    };
    float peak = 0.0f, farthest = 0.0f;
    for (int i = 0; i < 6 * 60 && ref; ++i) {
        tw.step();
        Vector3 p = tracked()->transform().position();
        peak = std::max(peak, p.y);
        farthest = std::max(farthest, Vector3(p.x, 0, p.z).magnitude());
    }
    ASSERT_TRUE(ref) << "still there";
    EXPECT_GE(peak, c.lowestPeak);
    EXPECT_LE(peak, 12.0f);
    EXPECT_LT(farthest, 10.0f) << "it comes down near the trampoline, inside the map";
    if (figure && object->getComponent<dude02_controller>()) {
        EXPECT_LT(Vector3::angle(object->transform().up(), Vector3::up()), 5.0f)
            << "a figure still animated stands; one bounced hard falls limp";
    }
}

// The first trampoline kicks every body alike, whatever it weighs (it reads no traits), so
// only the light props fly; the heavy ones hop. The later two scale the kick by the traits.
std::vector<BounceCase> everyPair() {
    const char* trampolines[] = {"trampoline", "trampoline_v2", "trampoline_map"};
    const char* objects[] = {"props/small_crate", "props/big_crate", "props/barrel",
                             "props/ball",        "props/plank",     "props/traffic_cone",
                             "props/tyre",        "props/cart",      "ragdolls/dude",
                             "ragdolls/kid",      "ragdolls/bruiser"};
    const std::string lightOnes = "props/ball props/cart props/traffic_cone";
    std::vector<BounceCase> out;
    for (const char* t : trampolines)
        for (const char* o : objects) {
            bool lifts = std::string(t) != "trampoline" || lightOnes.find(o) != std::string::npos;
            out.push_back({t, o, lifts ? 2.0f : 0.5f});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TrampolineBounceTest, ::testing::ValuesIn(everyPair()));

}  // namespace
}  // namespace sb::test
