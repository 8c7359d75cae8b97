// What ragdolls cost: spawning and removing one of the game's figures in a world of 4,000
// bodies, and a frame of 10 limp figures tumbling onto 2,000 props. Each is measured side by
// side, in one process, with bare Bullet doing the same work on the same bodies: once with
// the library's own defaults and once with the engine's settings (two friction directions,
// its sleep thresholds and quiet time, its damping).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <time.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "bench_random.h"
#include "interaction/itemSpawner_v2.h"
#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/data/scene_list.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/template.h"
#include "ragdoll/dude02_controller.h"
#include "support/test_world.h"

extern btScalar gDeactivationTime;

namespace sb {
namespace {

using test::TestWorld;

constexpr float kPropSize = 0.6f;
constexpr float kStep = 0.02f;

// `n` boxes in rows on the ground, two high, a little apart: a play area full of crates.
std::vector<Vector3> propSpots(int n) {
    std::vector<Vector3> out;
    const int row = 40;
    for (int i = 0; i < n; ++i) {
        int layer = i / (row * row), k = i % (row * row);
        out.push_back({(k % row) * 0.75f - 15.0f, kPropSize * 0.5f + layer * kPropSize,
                       (k / row) * 0.75f - 15.0f});
    }
    return out;
}

Vector3 dollSpot(int i) {
    return {-10.0f + (i % 5) * 5.0f, 2.0f, -6.0f + (i / 5) * 8.0f};
}

// --- the game side: the real template on the real engine ---
struct GameWorld {
    TestWorld tw{TestWorld::gameAssets()};
    PhysicsWorld* physics = nullptr;
    Asset<Template> figure;

    explicit GameWorld(int props) {
        physics = PhysicsWorld::of(tw.world());
        figure = tw->assets().get<Template>("templates/ragdolls/dude.json");
        if (!figure) std::abort();
        Entity* g = tw.create("Ground");
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>()->setSize({200, 1, 200});
        for (Vector3 p : propSpots(props)) {
            Entity* e = tw.create("Crate");
            e->transform().setPosition(p);
            e->addComponent<RigidBody>()->setMass(5);
            e->addComponent<BoxCollider>()->setSize(Vector3::one() * kPropSize);
        }
        tw.seconds(2.0f);
    }
    Entity* spawn(Vector3 at) {
        Entity* e = tw->instantiate(*figure, at, Quaternion::identity());
        // A frame without a physics step: the creation steps and the bodies joining the world.
        tw->frame(0.0f);
        physics->flush();
        return e;
    }
    void despawn(Entity* e) {
        tw->destroy(e);
        tw->frame(0.0f);
        physics->flush();
    }
    void frame() { tw->frame(kStep); }
};

// --- bare Bullet, building the same limbs from a live figure of the game ---
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    bool engineSettings;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    btBoxShape* prop = nullptr;

    // One figure's limbs: place, shape, mass, and its joints' frames in each limb's frame.
    struct Limb {
        btTransform place;
        bool sphere;
        float radius, height, mass;
    };
    struct Link {
        int a, b;
        bool hinge;
        btTransform frameA, frameB;
        float l0, l1, l2;
    };
    struct Doll {
        std::vector<Limb> limbs;
        std::vector<Link> links;
    };
    struct Spawned {
        size_t firstBody, bodyCount, firstJoint, jointCount;
    };

    BareWorld(int props, bool engine) : engineSettings(engine) {
        world.setGravity({0, -9.81f, 0});
        if (engine) world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
        shapes.emplace_back(new btBoxShape({100, 0.5f, 100}));
        add(shapes.back().get(), 0, btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
        prop = new btBoxShape(btVector3(1, 1, 1) * (kPropSize * 0.5f));
        shapes.emplace_back(prop);
        for (Vector3 p : propSpots(props))
            add(prop, 5, btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        for (int i = 0; i < 100; ++i)
            step();
    }
    btRigidBody* add(btCollisionShape* shape, float mass, const btTransform& t) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(t));
        btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), shape, inertia);
        info.m_friction = engineSettings ? 0.6f : info.m_friction;
        if (engineSettings) {
            info.m_linearSleepingThreshold = 0.8f;
            info.m_angularSleepingThreshold = 1.0f;
        }
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    Spawned spawn(const Doll& d, btVector3 offset) {
        Spawned s{bodies.size(), d.limbs.size(), joints.size(), d.links.size()};
        for (const Limb& l : d.limbs) {
            btCollisionShape* shape =
                l.sphere ? static_cast<btCollisionShape*>(new btSphereShape(l.radius))
                         : new btCapsuleShape(l.radius, l.height - 2 * l.radius);
            shapes.emplace_back(shape);
            btTransform t = l.place;
            t.setOrigin(t.getOrigin() + offset);
            btRigidBody* b = add(shape, l.mass, t);
            if (engineSettings) b->setDamping(0.1f, 0.5f);
        }
        for (const Link& k : d.links) {
            btRigidBody& a = *bodies[s.firstBody + k.a];
            btRigidBody& b = *bodies[s.firstBody + k.b];
            if (k.hinge) {
                auto* h = new btHingeConstraint(a, b, k.frameA, k.frameB);
                h->setLimit(k.l0, k.l1);
                joints.emplace_back(h);
            } else {
                auto* c = new btConeTwistConstraint(a, b, k.frameA, k.frameB);
                c->setLimit(k.l0, k.l1, k.l2);
                joints.emplace_back(c);
            }
            world.addConstraint(joints.back().get(), true);
        }
        return s;
    }
    void despawn(const Spawned& s) {
        for (size_t i = 0; i < s.jointCount; ++i)
            world.removeConstraint(joints[s.firstJoint + i].get());
        for (size_t i = 0; i < s.bodyCount; ++i)
            world.removeRigidBody(bodies[s.firstBody + i].get());
    }
    void step() {
        // The quiet time before sleep is one of Bullet's globals, shared with the engine.
        float saved = gDeactivationTime;
        gDeactivationTime = engineSettings ? saved : 2.0f;
        world.stepSimulation(kStep, 0, kStep);
        gDeactivationTime = saved;
    }
};

btTransform btPlace(const Transform& t) {
    Vector3 p = t.position();
    Quaternion r = t.rotation();
    return btTransform(btQuaternion(r.x, r.y, r.z, r.w), btVector3(p.x, p.y, p.z));
}

// The limbs and joints of a figure spawned at the origin, read from the engine's components.
BareWorld::Doll dollOf(Entity& figure) {
    BareWorld::Doll d;
    std::vector<RigidBody*> bodies;
    for (Entity* part : figure.children()) {
        auto* rb = part->getComponent<RigidBody>();
        if (!rb) continue;
        BareWorld::Limb l{btPlace(part->transform()), false, 0, 0, rb->mass()};
        if (auto* s = part->getComponent<SphereCollider>()) {
            l.sphere = true;
            l.radius = s->radius();
        } else if (auto* c = part->getComponent<CapsuleCollider>()) {
            l.radius = c->radius();
            l.height = c->height();
        }
        d.limbs.push_back(l);
        bodies.push_back(rb);
    }
    auto indexOf = [&](RigidBody* b) {
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i] == b) return static_cast<int>(i);
        return -1;
    };
    for (size_t i = 0; i < bodies.size(); ++i) {
        auto* j = bodies[i]->getComponent<Joint>();
        if (!j) continue;
        bool hinge = dynamic_cast<HingeJoint*>(j) != nullptr;
        Vector3 axis = j->axis().normalized();
        Quaternion turn =
            Quaternion::fromToRotation(hinge ? Vector3::forward() : Vector3::right(), axis);
        btTransform frameA(btQuaternion(turn.x, turn.y, turn.z, turn.w),
                           btVector3(j->anchor().x, j->anchor().y, j->anchor().z));
        int other = indexOf(j->connectedBody());
        btTransform frameB = d.limbs[other].place.inverse() * d.limbs[i].place * frameA;
        BareWorld::Link k{static_cast<int>(i), other, hinge, frameA, frameB, 0, 0, 0};
        const float rad = 3.14159265f / 180.0f;
        if (auto* h = dynamic_cast<HingeJoint*>(j)) {
            k.l0 = h->minAngle() * rad;
            k.l1 = h->maxAngle() * rad;
        } else if (auto* c = dynamic_cast<ConeTwistJoint*>(j)) {
            k.l0 = c->swingSpan1() * rad;
            k.l1 = c->swingSpan2() * rad;
            k.l2 = c->twistSpan() * rad;
        }
        d.links.push_back(k);
    }
    return d;
}

BareWorld::Doll gameDoll() {
    static BareWorld::Doll d = [] {
        GameWorld g(0);
        return dollOf(*g.spawn({0, 0, 0}));
    }();
    return d;
}

// This thread's processor time: the machine is shared, and wall time would count the turns
// other processes take on the core.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// The same piece of work done by the game and by both bare worlds, one after another, with
// the mean time of each kept apart.
struct SideBySide {
    double gameMs = 0, defaultMs = 0, oursMs = 0;
    int runs = 0;

    template <class G, class D, class O>
    void run(G&& game, D&& bareDefault, O&& bareOurs) {
        double t0 = cpuMs();
        game();
        double t1 = cpuMs();
        bareDefault();
        double t2 = cpuMs();
        bareOurs();
        double t3 = cpuMs();
        gameMs += t1 - t0;
        defaultMs += t2 - t1;
        oursMs += t3 - t2;
        ++runs;
    }
    void report(benchmark::State& state) const {
        state.counters["game_ms"] = gameMs / runs;
        state.counters["bare_default_ms"] = defaultMs / runs;
        state.counters["bare_ours_ms"] = oursMs / runs;
        state.counters["ratio_to_default"] = gameMs / defaultMs;
    }
};

// Spawning (arg 0) or despawning (arg 1) one figure among 4,000 resting props: the game's
// figure on the engine, then the same limbs and joints in bare Bullet with its defaults and
// with the engine's settings.
void BM_RagdollAt4000Bodies(benchmark::State& state) {
    Log::setEchoToStderr(false);
    bool despawn = state.range(0) == 1;
    GameWorld game(4000);
    BareWorld bareDefault(4000, false), bareOurs(4000, true);
    BareWorld::Doll doll = gameDoll();
    SideBySide times;
    int i = 0;
    for (auto _ : state) {
        Vector3 at = dollSpot(i++ % 10) + Vector3(0, 3, 0);
        btVector3 off(at.x, at.y, at.z);
        Entity* e = nullptr;
        BareWorld::Spawned s1, s2;
        // Only the measured half counts; the other half sets up the next turn untimed.
        if (despawn) {
            state.PauseTiming();
            e = game.spawn(at);
            s1 = bareDefault.spawn(doll, off);
            s2 = bareOurs.spawn(doll, off);
            state.ResumeTiming();
            times.run([&] { game.despawn(e); }, [&] { bareDefault.despawn(s1); },
                      [&] { bareOurs.despawn(s2); });
        } else {
            times.run([&] { e = game.spawn(at); }, [&] { s1 = bareDefault.spawn(doll, off); },
                      [&] { s2 = bareOurs.spawn(doll, off); });
            state.PauseTiming();
            game.despawn(e);
            bareDefault.despawn(s1);
            bareOurs.despawn(s2);
            state.ResumeTiming();
        }
    }
    times.report(state);
    state.counters["bodies"] = game.physics->bodyCount();
}
BENCHMARK(BM_RagdollAt4000Bodies)
    ->ArgName("despawn")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Ten figures dropped limp onto 2,000 props: the mean frame (one physics step and every
// component's ticks) over the first three seconds, stepped in turn with bare Bullet.
void BM_TenRagdollsOn2000Props(benchmark::State& state) {
    Log::setEchoToStderr(false);
    BareWorld::Doll doll = gameDoll();
    SideBySide times;
    for (auto _ : state) {
        state.PauseTiming();
        GameWorld game(2000);
        BareWorld bareDefault(2000, false), bareOurs(2000, true);
        for (int i = 0; i < 10; ++i) {
            Vector3 at = dollSpot(i);
            game.spawn(at)->getComponent<dude02_controller>()->SwitchOff_Animator();
            bareDefault.spawn(doll, {at.x, at.y, at.z});
            bareOurs.spawn(doll, {at.x, at.y, at.z});
        }
        game.frame();
        state.ResumeTiming();
        for (int s = 0; s < 150; ++s)
            times.run([&] { game.frame(); }, [&] { bareDefault.step(); }, [&] { bareOurs.step(); });
    }
    times.report(state);
}
BENCHMARK(BM_TenRagdollsOn2000Props)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// 600 limp figures tapped into the Playground through the game's spawn tool, ten a second, with
// the body budget at its default: it keeps as many figures as its limit holds (each counts by
// its limbs and its carrying body, 125 at 1,500) and fades the oldest as new ones come.
// Beside it, bare Bullet with its defaults and with the engine's settings hold the same
// number of figures, the oldest removed as each new one comes, stepped at 50 Hz as the game
// is. Reported: the median and 99th percentile frame (thread CPU) while the budget first
// fills (from figure 100 until its first fade) and in its steady state (the last 100), the
// median awake bodies in each (the same every run: the work itself, without the noise of a
// shared machine), and the bare worlds' median steps in the steady state.
void BM_SixHundredRagdollsTappedIn(benchmark::State& state) {
    Log::setEchoToStderr(false);
    BareWorld::Doll doll = gameDoll();
    const int kDolls = 600, kFramesPerDoll = 6, kFillFrom = 100;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    auto p99 = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() * 99 / 100];
    };
    for (auto _ : state) {
        state.PauseTiming();
        TestWorld tw{TestWorld::gameAssets()};
        const SceneEntry* entry = tw->sceneList().byIndex(2);
        std::string error;
        if (!entry || !tw->loadSceneNow(entry->file, &error, entry->index)) std::abort();
        tw.step(1);
        if (Entity* ads = tw->scene().find("MapAds", true)) ads->setActive(false);
        auto* tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
        tool->Apply_ObjectID(0);
        const BodyBudget& budget = *BodyBudget::of(tw.world());
        PhysicsWorld& physics = *PhysicsWorld::of(tw.world());
        BareWorld bareDefault(0, false), bareOurs(0, true);
        std::deque<BareWorld::Spawned> dollsDefault, dollsOurs;
        std::vector<double> filling, steady, stepsDefault, stepsOurs, fillingAwake, steadyAwake;
        BenchRandom random{0x9e3779b9u};
        auto next = [&random] { return random.next(); };
        float bareClock = 0.0f;
        int kept = 0;  // figures the budget holds, from the first one's bodies
        bool full = false;
        state.ResumeTiming();
        for (int d = 0; d < kDolls; ++d) {
            Vector3 at{-10.0f + 20.0f * next(), 2.5f, -10.0f + 20.0f * next()};
            tool->pointOfRaycast = at;
            size_t before = tw->scene().roots().size();
            tool->Do_Action_2();
            std::vector<Entity*> made(tw->scene().roots().begin() + static_cast<long>(before),
                                      tw->scene().roots().end());
            full = full || budget.fading() > 0;
            if (kept == 0) {
                int bodies = 0;
                for (Entity* e : made)
                    bodies += static_cast<int>(e->getComponentsInChildren<RigidBody>(true).size());
                if (bodies == 0) std::abort();
                kept = budget.limit() / bodies;
            }
            // Limp from the start, as the bare figures are: the same work on both sides. The
            // figure finds its limbs in its creation step, run by a frame without time.
            tw->frame(0.0f);
            for (Entity* e : made)
                if (auto* c = e->getComponent<dude02_controller>()) c->SwitchOff_Animator();
            for (auto* bare : {&bareDefault, &bareOurs}) {
                auto& live = bare == &bareDefault ? dollsDefault : dollsOurs;
                live.push_back(bare->spawn(doll, {at.x, at.y, at.z}));
                if (static_cast<int>(live.size()) > kept) {
                    bare->despawn(live.front());
                    live.pop_front();
                }
            }
            bool fillingNow = d >= kFillFrom && !full, steadyNow = d >= kDolls - 100;
            for (int f = 0; f < kFramesPerDoll; ++f) {
                double t0 = cpuMs();
                tw.step(1);
                double frame = cpuMs() - t0;
                if (fillingNow) {
                    filling.push_back(frame);
                    fillingAwake.push_back(physics.awakeBodyCount());
                }
                if (steadyNow) {
                    steady.push_back(frame);
                    steadyAwake.push_back(physics.awakeBodyCount());
                }
                for (bareClock += TestWorld::kFrame; bareClock >= kStep; bareClock -= kStep) {
                    double b0 = cpuMs();
                    bareDefault.step();
                    double b1 = cpuMs();
                    bareOurs.step();
                    double b2 = cpuMs();
                    if (steadyNow) {
                        stepsDefault.push_back(b1 - b0);
                        stepsOurs.push_back(b2 - b1);
                    }
                }
            }
        }
        state.PauseTiming();
        // The budget must fill within the run, and not before figure 100.
        if (filling.empty() || !full) std::abort();
        state.counters["filling_median_ms"] = median(filling);
        state.counters["filling_p99_ms"] = p99(filling);
        state.counters["steady_median_ms"] = median(steady);
        state.counters["steady_p99_ms"] = p99(steady);
        state.counters["steady_to_filling"] = median(steady) / median(filling);
        state.counters["filling_awake"] = median(fillingAwake);
        state.counters["steady_awake"] = median(steadyAwake);
        state.counters["figures_kept"] = kept;
        state.counters["bare_default_step_ms"] = median(stepsDefault);
        state.counters["bare_ours_step_ms"] = median(stepsOurs);
        state.counters["game_bodies"] = physics.dynamicBodyCount();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SixHundredRagdollsTappedIn)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
