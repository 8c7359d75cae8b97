#include <algorithm>
#include <cmath>
#include <vector>

#include "explosives_fixture.h"

namespace sb::test {
namespace {

using FirecrackerStringTest = ExplosivesTest;

// The string as it ships, laid among crates of the catalogue: its bursts shove every crate
// within its radius aside, and it lies on the floor to the end, its crackers spent.
TEST_F(FirecrackerStringTest, ItsBurstsShoveTheCratesAroundItAndItStaysOnTheFloor) {
    Ref<Entity> string = spawn("templates/bombs/firecracker_string.json", {0, 0, 0});
    ASSERT_TRUE(string);
    std::vector<Entity*> crates;
    for (Vector3 at : {Vector3{1.1f, 0, 0}, Vector3{-1.1f, 0, 0.4f}, Vector3{0, 0, 1.6f},
                       Vector3{0.3f, 0, -2.0f}})
        crates.push_back(spawn("templates/props/small_crate.json", at));
    frames(16);
    std::vector<Vector3> before;
    for (Entity* c : crates)
        before.push_back(c->transform().position());
    float lowest = 0.0f;
    for (int i = 0; i < 16 * 20 && string; ++i) {
        frames(1);
        if (string) lowest = std::min(lowest, string->transform().position().y);
    }
    for (size_t i = 0; i < crates.size(); ++i)
        EXPECT_GE(Vector3::distance(crates[i]->transform().position(), before[i]), 1.0f)
            << "crate " << i;
    EXPECT_FALSE(string) << "spent and removed";
    EXPECT_GT(lowest, -0.1f) << "it never sinks into the floor";
}

}  // namespace
}  // namespace sb::test
