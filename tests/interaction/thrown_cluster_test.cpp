#include <cmath>
#include <string>

#include "interaction/itemSpawner_v2.h"
#include "platform/render/camera.h"
#include "playground_fixture.h"

namespace sb::test {
namespace {

class ThrownClusterTest : public ::testing::TestWithParam<Vector3> {};

// Thrown by a tap from the Playground's camera at the tool's own throw speed, the cluster
// bomb opens where it came down, within a second, instead of rolling on for three seconds
// to the far wall.
TEST_P(ThrownClusterTest, ItOpensNearWhereItLands) {
    Vector3 aim = GetParam();
    Playground map;
    ASSERT_TRUE(map.load());
    TestWorld& tw = map.tw;
    itemSpawner_v2* tool = map.tool;
    tw.step(2);
    tool->Apply_ActionID(1);
    tool->Apply_ActionID2(1);
    tool->Apply_ObjectID(4);
    ASSERT_EQ(tool->itToSpawn_bombs[4].path(), "templates/bombs/cluster_bomb.json");
    Vector3 s = Camera::main(tw.world())->worldToScreenPoint(aim);
    tool->HandlePress({s.x, s.y});

    Entity* casingBlast = nullptr;
    for (int i = 0; i < 60 && !casingBlast; ++i) {
        tw.step();
        casingBlast = tw->scene().find("BlastSmall");
    }
    ASSERT_TRUE(casingBlast) << "open within a second";
    Vector3 at = casingBlast->transform().position();
    EXPECT_LT(Vector3::distance(Vector3(at.x, 0, at.z), aim), 3.0f)
        << "opened at " << at.x << ", " << at.z;
}

INSTANTIATE_TEST_SUITE_P(Playground, ThrownClusterTest,
                         ::testing::Values(Vector3{0, 0, 8}, Vector3{-8, 0, 12},
                                           Vector3{10, 0, 20}),
                         [](const auto& info) {
                             auto n = [](float v) {
                                 return (v < 0 ? "m" : "") +
                                        std::to_string(static_cast<int>(std::abs(v)));
                             };
                             return "at_" + n(info.param.x) + "_" + n(info.param.z);
                         });

}  // namespace
}  // namespace sb::test
