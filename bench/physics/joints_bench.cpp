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
// settled seconds after.
// Beside the plain and the tied map, plain Bullet steps the same crates in the same process,
// read from the built map (its static geometry, the crates where they stand, the same knot
// points and weld pairs), every setting left at Bullet's default: welds as btFixedConstraint,
// ropes as a btGeneric6DofSpring2Constraint from the knot whose three linear axes are each
// held within the rope's length and whose angles are free. Bullet has no stock joint that
// bounds a distance only from above; this one pulls only at its limits and is slack inside
// them as a rope is, but its bound is a box around the knot, not a sphere, so a crate swung
// sideways slides along the box's floor instead of swinging back. The figures and carts stay
// on our side only: what both sides report is the map's cost with and without the joints.
// It steps once for each of our fixed steps, right after it. Run pinned to one core, e.g.
//   taskset -c 2 bench_physics --benchmark_filter=Joints --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bare_map.h"
#include "platform/data/scene_list.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/rope_joint.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"
#include "playground_heap.h"
#include "support/test_world.h"
#include "thread_time.h"

namespace sb {
namespace {

enum class Tied { Plain, Joints, Chains };

constexpr int kRopes = 50;
constexpr int kWelds = 50;
constexpr int kLinks = 8;
constexpr int kCartsAndFigures = 5;
constexpr float kCrate = 0.6f;
constexpr float kRopeLength = 2.0f;

struct TiedPlayground {
    TestWorld tw{TestWorld::gameAssets()};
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
            crates.push_back(a);
            crates.push_back(b);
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
            crates.push_back(hung);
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
        counter = tw.create("StepCounter")->addComponent<StepCounter>();
        tw.step(1);
        // Every hanging crate starts swinging (the plain map's slide off): the ropes are
        // measured at work, not only asleep.
        for (RigidBody* b : swung)
            b->setVelocity({2.0f, 0, 0});
    }

    std::vector<RigidBody*> swung;
    std::vector<RigidBody*> crates;
    StepCounter* counter = nullptr;
    int lastSteps = 0;  // fixed steps in the last frame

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
        int before = counter->steps;
        tw.step(1);
        lastSteps = counter->steps - before;
        return tw->lastFixedStepSeconds() * 1e3;
    }
};

// Plain Bullet with its defaults holding what the built map holds: its static colliders and
// the crates as they stand, tied as ours are (nothing on the plain map).
struct BareMap {
    BareMapCopy copy;
    BarePile& pile = copy.pile;
    struct Rope {
        const btRigidBody* crate;
        btVector3 end, knot;
        float length;
    };
    std::vector<Rope> ropes;

    // The longest rope's span over its length: above 1 where the stock joint lets a crate go
    // further than a rope would.
    double longestSpan() const {
        double most = 0.0;
        for (const Rope& r : ropes)
            most = std::max(
                most, static_cast<double>((r.crate->getWorldTransform() * r.end - r.knot).length() /
                                          r.length));
        return most;
    }

    BareMap(TiedPlayground& map, const std::vector<RigidBody*>& swung) {
        copy.addStatics(map.tw->scene());
        std::map<const RigidBody*, btRigidBody*> copies;
        for (RigidBody* rb : map.crates)
            copies[rb] = addCrate(*rb);
        for (RigidBody* rb : map.crates) {
            btRigidBody& a = *copies[rb];
            if (auto* weld = rb->entity().getComponent<FixedJoint>())
                tie(welded(a, *copies.at(weld->connectedBody())), weld->breakForce());
            if (auto* rope = rb->entity().getComponent<RopeJoint>())
                tie(roped(a, *rope), rope->breakForce());
        }
        for (RigidBody* rb : swung)
            copies[rb]->setLinearVelocity({2.0f, 0, 0});
    }

    btRigidBody* addCrate(const RigidBody& rb) {
        auto* box = rb.entity().getComponent<BoxCollider>();
        if (!box) std::abort();
        const Transform& t = rb.entity().transform();
        auto* shape = new btBoxShape(BarePile::bt(box->size() * 0.5f));
        pile.shapes.emplace_back(shape);
        return pile.add(shape, rb.mass(), BarePile::bt(t.transformPoint(box->center())), kCrate / 2,
                        BareMapCopy::btq(t.rotation()));
    }

    // A weld keeps the pair as it stands now.
    btTypedConstraint* welded(btRigidBody& a, btRigidBody& b) {
        btTransform inB = b.getWorldTransform().inverse() * a.getWorldTransform();
        return new btFixedConstraint(a, b, btTransform::getIdentity(), inB);
    }

    // The knot on Bullet's fixed body, the crate's end at the joint's anchor.
    btTypedConstraint* roped(btRigidBody& crate, const RopeJoint& rope) {
        auto* box = rope.entity().getComponent<BoxCollider>();
        btTransform knot(btQuaternion::getIdentity(), BarePile::bt(rope.connectedAnchor()));
        btTransform end(btQuaternion::getIdentity(), BarePile::bt(rope.anchor() - box->center()));
        auto* j =
            new btGeneric6DofSpring2Constraint(btTypedConstraint::getFixedBody(), crate, knot, end);
        float l = rope.length();
        ropes.push_back({&crate, end.getOrigin(), knot.getOrigin(), l});
        j->setLinearLowerLimit({-l, -l, -l});
        j->setLinearUpperLimit({l, l, l});
        // Lower above upper leaves an axis free.
        j->setAngularLowerLimit({1, 1, 1});
        j->setAngularUpperLimit({-1, -1, -1});
        return j;
    }

    // Bullet breaks a joint above an impulse in one step; ours above a force.
    void tie(btTypedConstraint* j, float breakForce) {
        if (breakForce > 0.0f) j->setBreakingImpulseThreshold(breakForce * 0.02f);
        pile.joints.emplace_back(j);
        pile.world.addConstraint(j, true);
    }

    // Wall and thread CPU time of one step, in ms.
    std::pair<double, double> step() {
        double w0 = wallMs(), c0 = threadMs();
        pile.step();
        return {wallMs() - w0, threadMs() - c0};
    }
};

void BM_JointsOnPlayground(benchmark::State& state) {
    auto tied = static_cast<Tied>(state.range(0));
    for (auto _ : state) {
        state.counters["load_1min"] = loadAverage();
        TiedPlayground map(tied);
        // Chains are ours only: plain Bullet's side is the map and the stock joints.
        std::unique_ptr<BareMap> bare;
        if (tied != Tied::Chains) bare = std::make_unique<BareMap>(map, map.swung);
        std::vector<double> settling, settled, bareSettling, bareSettled, bareCpu;
        std::vector<double> stepSettling, stepSettled;
        double asleep = -1.0, bareAsleep = -1.0;
        double bareFirstSecond = 0.0;
        int bareSteps = 0, frames = 0;
        const int startSteps = map.counter->steps;
        // One Bullet step for each of ours, so both run the same game time.
        auto frame = [&](std::vector<double>& ours, std::vector<double>& oursSteps,
                         std::vector<double>& theirs) {
            ++frames;
            double ms = map.physicsMs();
            ours.push_back(ms);
            if (map.lastSteps > 0) oursSteps.push_back(ms / map.lastSteps);
            for (int k = 0; bare && k < map.lastSteps; ++k) {
                auto [wall, cpu] = bare->step();
                ++bareSteps;
                theirs.push_back(wall);
                bareCpu.push_back(cpu);
                if (frames <= 60) bareFirstSecond += wall / 60.0;
                if (bareAsleep < 0 && bare->pile.awakeBodyCount() == 0)
                    bareAsleep = frames * TestWorld::kFrame;
            }
        };
        const int tenSeconds = static_cast<int>(10.0f / TestWorld::kFrame);
        std::vector<double> beyond, stepBeyond, bareBeyond;
        for (int i = 1; i <= 3 * tenSeconds; ++i) {
            bool first = i <= tenSeconds;
            frame(first ? settling : beyond, first ? stepSettling : stepBeyond,
                  first ? bareSettling : bareBeyond);
            if (asleep < 0 && map.physics->awakeBodyCount() == 0) asleep = i * TestWorld::kFrame;
            bool bareDone = !bare || bareAsleep >= 0;
            if (asleep >= 0 && bareDone && i > tenSeconds) break;
        }
        for (int i = 0; i < tenSeconds; ++i)
            frame(settled, stepSettled, bareSettled);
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
        state.counters["first_10s_physics_ms"] = median(settling);
        state.counters["settled_physics_ms"] = median(settled);
        state.counters["first_10s_step_ms"] = median(stepSettling);
        state.counters["settled_step_ms"] = median(stepSettled);
        if (!bare) continue;
        state.counters["bullet_steps_behind"] = map.counter->steps - startSteps - bareSteps;
        state.counters["bullet_longest_rope_span"] = bare->longestSpan();
        state.counters["bullet_bodies"] = static_cast<double>(map.crates.size());
        state.counters["bullet_map_colliders_skipped"] = bare->copy.skipped;
        state.counters["bullet_joints_holding"] =
            static_cast<double>(std::count_if(bare->pile.joints.begin(), bare->pile.joints.end(),
                                              [](const auto& j) { return j->isEnabled(); }));
        state.counters["bullet_asleep_s"] = bareAsleep;
        state.counters["bullet_awake_at_end"] = bare->pile.awakeBodyCount();
        state.counters["bullet_first_1s_mean_physics_ms"] = bareFirstSecond;
        state.counters["bullet_first_10s_step_ms"] = median(bareSettling);
        state.counters["bullet_settled_step_ms"] = median(bareSettled);
        state.counters["bullet_step_cpu_ms"] = median(bareCpu);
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
