// Ropes and welds on the real map: the dressed Playground with five of the catalogue's carts
// and five figures, and 150 small crates placed in one go, stepped by the game's own frame
// loop.
// Three maps side by side in one process, in turn, each repetition a fresh map:
//   plain  - the 150 crates standing on the ground, nothing tied;
//   joints - 50 crates each hanging from a rope tied to the map, 50 welded pairs;
//   chains - the same, each rope a chain of 8 capsule links on cone-twists (the other way
//            a rope can be made, measured to show why ropes are one constraint instead).
// Each hanging crate is sent swinging at 2 m/s (on the plain map, sliding). What it reports
// per map: seconds until every dynamic body sleeps, the mean physics of the first second
// (every rope swinging), the peak and median of the first ten and the median of the ten
// settled seconds after. Run pinned to one core, e.g.
//   taskset -c 2 bench_physics --benchmark_filter=Joints --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/data/scene_list.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/rope_joint.h"
#include "platform/scene/entity.h"
#include "platform/scene/template.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

enum class Tied { Plain, Joints, Chains };

constexpr int kRopes = 50;
constexpr int kWelds = 50;
constexpr int kLinks = 8;
constexpr int kCartsAndFigures = 5;
constexpr float kCrate = 0.6f;
constexpr float kRopeLength = 2.0f;

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct TiedPlayground {
    TestWorld tw{[] {
        WorldOptions o;
        o.assetRoot = defaultAssetRoot();
        return o;
    }()};
    PhysicsWorld* physics = nullptr;

    explicit TiedPlayground(Tied tied) {
        const SceneEntry* entry = tw->sceneList().byIndex(2);
        std::string error;
        if (!entry || !tw->loadSceneNow(entry->file, &error, entry->index)) std::abort();
        tw.step(1);
        // The interstitial at a minute would stop time under the measurement.
        if (Entity* ads = tw->scene().find("MapAds", true)) ads->setActive(false);
        physics = PhysicsWorld::of(tw.world());
        auto crate = tw->assets().load<Template>("templates/props/small_crate.json");
        auto cart = tw->assets().load<Template>("templates/props/cart.json");
        auto figure = tw->assets().load<Template>("templates/ragdolls/dude.json");
        if (!crate || !cart || !figure) std::abort();
        // The map as it is played: carts and figures about, east of the crates.
        for (int i = 0; i < kCartsAndFigures; ++i) {
            Vector3 at{4.0f + 3.0f * static_cast<float>(i), 0.0f, -10.0f};
            tw->instantiate(*cart, at, Quaternion::identity());
            tw->instantiate(*figure, at + Vector3{0, 0, 4.0f}, Quaternion::identity());
        }
        auto place = [&](Vector3 at) {
            return tw->instantiate(*crate, at, Quaternion::identity())->getComponent<RigidBody>();
        };
        // Welded pairs in rows on open ground west of the platform.
        for (int i = 0; i < kWelds; ++i) {
            Vector3 at{-14.0f + 1.6f * static_cast<float>(i % 10), 0.0f,
                       -12.0f + 2.0f * static_cast<float>(i / 10)};
            RigidBody* a = place(at);
            RigidBody* b = place(at + Vector3{kCrate, 0, 0});
            if (tied != Tied::Plain) {
                auto* weld = a->entity().addComponent<FixedJoint>();
                weld->setConnectedBody(b);
                weld->setBreakForce(8000.0f);
            }
        }
        // Ropes from points of the map over open ground nearer the camera.
        for (int i = 0; i < kRopes; ++i) {
            Vector3 floor{-14.0f + 1.6f * static_cast<float>(i % 10), 0.0f,
                          -1.0f - 2.0f * static_cast<float>(i / 10)};
            Vector3 knot = floor + Vector3{0, 0.5f + kCrate + kRopeLength, 0};
            RigidBody* hung = place(tied == Tied::Plain ? floor : floor + Vector3{0, 0.5f, 0});
            swung.push_back(hung);
            if (tied == Tied::Joints) {
                auto* rope = hung->entity().addComponent<RopeJoint>();
                rope->setAnchor({0, kCrate, 0});
                rope->setConnectedAnchor(knot);
                rope->setLength(kRopeLength * 1.03f);
                rope->setBreakForce(4000.0f);
            } else if (tied == Tied::Chains) {
                hangOnChain(*hung, knot);
            }
        }
        tw.step(1);
        // Every hanging crate starts swinging (the plain map's slide off): the ropes are
        // measured at work, not only asleep.
        for (RigidBody* b : swung)
            b->setVelocity({2.0f, 0, 0});
    }

    std::vector<RigidBody*> swung;

    // Links from the knot down to the crate's top, the first tied to the map.
    void hangOnChain(RigidBody& hung, Vector3 knot) {
        float link = kRopeLength / kLinks;
        RigidBody* above = nullptr;
        for (int k = 0; k < kLinks; ++k) {
            Entity* e = tw.create("RopeLink");
            e->transform().setPosition(knot - Vector3{0, link * (static_cast<float>(k) + 0.5f), 0});
            auto* rb = e->addComponent<RigidBody>();
            rb->setMass(0.2f);
            auto* c = e->addComponent<CapsuleCollider>();
            c->setRadius(0.03f);
            c->setHeight(link);
            auto* j = e->addComponent<ConeTwistJoint>();
            j->setAnchor({0, link / 2, 0});
            if (above) j->setConnectedBody(above);
            above = rb;
        }
        auto* j = hung.entity().addComponent<ConeTwistJoint>();
        j->setAnchor({0, kCrate, 0});
        j->setConnectedBody(above);
    }

    double physicsMs() {
        tw.step(1);
        return tw->lastFixedStepSeconds() * 1e3;
    }
};

void BM_JointsOnPlayground(benchmark::State& state) {
    auto tied = static_cast<Tied>(state.range(0));
    for (auto _ : state) {
        TiedPlayground map(tied);
        std::vector<double> settling, settled;
        double asleep = -1.0;
        const int tenSeconds = static_cast<int>(10.0f / TestWorld::kFrame);
        for (int i = 1; i <= 3 * tenSeconds; ++i) {
            double ms = map.physicsMs();
            if (i <= tenSeconds) settling.push_back(ms);
            if (asleep < 0 && map.physics->awakeBodyCount() == 0) asleep = i * TestWorld::kFrame;
            if (asleep >= 0 && i > tenSeconds) break;
        }
        for (int i = 0; i < tenSeconds; ++i)
            settled.push_back(map.physicsMs());
        state.counters["bodies"] = map.physics->dynamicBodyCount();
        state.counters["asleep_s"] = asleep;
        state.counters["awake_at_end"] = map.physics->awakeBodyCount();
        double firstSecond = 0.0, peak = 0.0;
        for (size_t i = 0; i < settling.size(); ++i) {
            if (i < 60) firstSecond += settling[i] / 60.0;
            peak = std::max(peak, settling[i]);
        }
        state.counters["first_1s_mean_physics_ms"] = firstSecond;
        state.counters["first_10s_peak_physics_ms"] = peak;
        state.counters["first_10s_physics_ms"] = medianOf(settling);
        state.counters["settled_physics_ms"] = medianOf(settled);
    }
}
BENCHMARK(BM_JointsOnPlayground)
    ->ArgName("plain0_joints1_chains2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sb
