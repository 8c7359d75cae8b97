#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "interaction/itemSpawner_v2.h"
#include "interaction/playground_fixture.h"
#include "platform/physics/physics_fixture.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "replay/instant_replay.h"
#include "session/dump.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

// A camera over the ground with the session's replay and renderer (headless: it gathers
// what it would draw, which is what these tests read).
struct PastWorld {
    TestWorld tw;

    PastWorld() {
        makeGround(tw);
        Entity* cam = tw.create("Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        cam->transform().setPosition({0, 4, -12});
    }
    InstantReplay& replay() { return *tw->module<InstantReplay>(); }
    FrameData drawn() {
        FrameData f;
        tw->module<Renderer>()->collect(tw.world(), f);
        return f;
    }
    // A box with a look of its own, as the catalogue's props have.
    Entity* box(Vector3 at) {
        Entity* e = makeBox(tw, "Box", at);
        e->addComponent<MeshRenderer>()->color = {0.9f, 0.2f, 0.1f, 1};
        return e;
    }
    ParticleEffect* effect(Vector3 at, float burst, float rate, float duration, float life) {
        Entity* e = tw.create("Fx");
        e->setActive(false);
        e->transform().setPosition(at);
        auto* fx = e->addComponent<ParticleEffect>();
        fx->burstCount = static_cast<int>(burst);
        fx->emissionRate = rate;
        fx->duration = duration;
        fx->lifetime = life;
        fx->gravity = 0.3f;
        fx->flashIntensity = 2.0f;
        e->setActive(true);
        return fx;
    }
};

// The particles a frame draws, all kinds, in an order of their own: the live effects are
// listed in the order the renderer keeps them, the replayed ones in the order they started.
std::vector<Billboard> particlesOf(const FrameData& f) {
    std::vector<Billboard> all = f.alphaParticles;
    all.insert(all.end(), f.additiveParticles.begin(), f.additiveParticles.end());
    all.insert(all.end(), f.flatParticles.begin(), f.flatParticles.end());
    std::sort(all.begin(), all.end(), [](const Billboard& a, const Billboard& b) {
        return std::tie(a.position.x, a.position.y, a.position.z) <
               std::tie(b.position.x, b.position.y, b.position.z);
    });
    return all;
}

std::vector<float> flashesOf(const FrameData& f) {
    std::vector<float> out;
    for (const PointLight& l : f.pointLights)
        out.push_back(l.color.r);
    std::sort(out.begin(), out.end());
    return out;
}

void expectSameParticles(const FrameData& got, const FrameData& want) {
    std::vector<Billboard> g = particlesOf(got), w = particlesOf(want);
    ASSERT_EQ(g.size(), w.size());
    for (size_t i = 0; i < g.size(); ++i) {
        EXPECT_NEAR(g[i].position.x, w[i].position.x, 1e-5f) << i;
        EXPECT_NEAR(g[i].position.y, w[i].position.y, 1e-5f) << i;
        EXPECT_NEAR(g[i].position.z, w[i].position.z, 1e-5f) << i;
        EXPECT_NEAR(g[i].size, w[i].size, 1e-5f) << i;
    }
    std::vector<float> gf = flashesOf(got), wf = flashesOf(want);
    ASSERT_EQ(gf.size(), wf.size());
    for (size_t i = 0; i < gf.size(); ++i)
        EXPECT_NEAR(gf[i], wf[i], 1e-5f);
}

// A blast's effects in the recorded seconds: a burst with a flash, a stream that runs out, one
// whose entity goes half-way, all over bodies a real blast throws. At each recorded frame,
// visited forwards and then back, the replay draws the particles and flashes drawn then.
TEST(ReplayEffects, ScrubbedToAnyRecordedFrameTheEffectsAreAsTheyWereThen) {
    PastWorld pw;
    std::vector<Entity*> boxes;
    for (int i = 0; i < 8; ++i)
        boxes.push_back(pw.box({(i % 4) * 1.1f - 1.6f, 0.5f, (i / 4) * 1.1f}));
    pw.tw.step(30);
    for (Entity* b : boxes)
        b->getComponent<RigidBody>()->addExplosionForce(500, {0, 0.2f, 0.5f}, 8, 1,
                                                        ForceMode::Impulse);
    pw.effect({0, 0.5f, 0}, 40, 0, 1, 0.6f);
    ParticleEffect* smoke = pw.effect({1, 0.5f, 0}, 4, 30, 0.5f, 0.8f);
    ParticleEffect* fuse = pw.effect({-1, 0.5f, 0}, 2, 25, 0, 0.5f);
    std::vector<std::pair<double, FrameData>> truth;
    for (int f = 0; f < 90; ++f) {
        if (f == 40) pw.tw->destroy(&fuse->entity());
        pw.tw.step(1);
        truth.emplace_back(pw.tw->time().time(), pw.drawn());
    }
    ASSERT_FALSE(smoke->isPlaying()) << "the stream ran its duration out";
    ASSERT_FALSE(particlesOf(truth[5].second).empty());

    InstantReplay& r = pw.replay();
    ASSERT_TRUE(r.begin(pw.tw.world()));
    std::vector<size_t> order(truth.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<size_t> back(order.rbegin(), order.rend());
    order.insert(order.end(), back.begin(), back.end());
    for (size_t i : order) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        r.seekTime(pw.tw.world(), truth[i].first);
        expectSameParticles(pw.drawn(), truth[i].second);
    }
    r.seekTime(pw.tw.world(), r.startTime());
    EXPECT_TRUE(particlesOf(pw.drawn()).empty()) << "before the blast nothing burned";
    r.end(pw.tw.world());
}

// The real map's mine blasting a heap of its crates: the blast's fireball, sparks, smoke
// and scorch, and the spawn puffs before it, replayed frame by frame as they were drawn.
TEST(ReplayEffects, TheMinesBlastOnThePlaygroundReplaysAsItWasDrawn) {
    Playground map;
    ASSERT_TRUE(map.load());
    TestWorld& tw = map.tw;
    itemSpawner_v2* tool = map.tool;
    tool->Apply_ActionID(0);
    tool->Apply_ObjectID(0);
    for (int i = 0; i < 9; ++i) {
        tool->pointOfRaycast = {-5.0f + (i % 3), 0.0f, 15.0f + (i / 3)};
        tool->Do_Action_0();
        tw.step(6);
    }
    tw.seconds(0.5f);
    tool->Apply_ActionID(1);
    tool->Apply_ActionID2(1);
    tool->Apply_ObjectID(1);
    tool->pointOfRaycast = {-4.0f, 0.5f, 16.0f};
    tool->Do_Action_1();
    std::vector<std::pair<double, FrameData>> truth;
    size_t most = 0;
    for (int f = 0; f < 150; ++f) {
        tw.step(1);
        FrameData d;
        tw->module<Renderer>()->collect(tw.world(), d);
        most = std::max(most, particlesOf(d).size());
        truth.emplace_back(tw->time().time(), std::move(d));
    }
    ASSERT_GT(most, 100u) << "the mine went off";
    InstantReplay& r = *tw->module<InstantReplay>();
    ASSERT_TRUE(r.begin(tw.world()));
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < truth.size(); ++k) {
            size_t i = pass == 0 ? k : truth.size() - 1 - k;
            SCOPED_TRACE(testing::Message() << "frame " << i);
            r.seekTime(tw.world(), truth[i].first);
            FrameData d;
            tw->module<Renderer>()->collect(tw.world(), d);
            expectSameParticles(d, truth[i].second);
        }
    r.end(tw.world());
}

// A stream that began long before the window (a pool's bubbles) is already streaming at the
// window's start; a burst long over is not shown at all.
TEST(ReplayEffects, AStreamStartedBeforeTheWindowIsThereFromItsStart) {
    PastWorld pw;
    ParticleEffect* pool = pw.effect({0, 0, 0}, 0, 20, 0, 2.0f);
    pw.effect({3, 0, 0}, 30, 0, 1, 0.5f);
    pw.tw.seconds(12.0f);
    size_t live = pool->particles().size();
    ASSERT_GT(live, 20u);
    InstantReplay& r = pw.replay();
    ASSERT_TRUE(r.begin(pw.tw.world()));
    EXPECT_EQ(r.shownPast().effects.size(), 1u);
    size_t shown = particlesOf(pw.drawn()).size();
    EXPECT_NEAR(static_cast<double>(shown), static_cast<double>(live), live * 0.2);
    r.seekProgress(pw.tw.world(), 1.0f);
    EXPECT_EQ(particlesOf(pw.drawn()).size(), live) << "at the end: as many as the live stream";
    r.seekProgress(pw.tw.world(), 0.0f);
    EXPECT_EQ(particlesOf(pw.drawn()).size(), shown) << "back at the start, as it was";
    r.end(pw.tw.world());
    EXPECT_EQ(r.effects().emissionCount(), 1u) << "the burst long over is forgotten";
}

// Leaving a replay with effects alive: the live ones are drawn again as they were, and the
// world's dump is the one of the moment the replay began.
TEST(ReplayEffects, LeavingGivesBackTheLiveEffectsAsTheyWere) {
    PastWorld pw;
    pw.box({0, 3, 0});
    pw.tw.step(20);
    pw.effect({0, 0.5f, 0}, 30, 20, 0, 1.5f);
    pw.tw.step(20);
    nlohmann::json before = dumpWorld(pw.tw.world());
    FrameData drawnBefore = pw.drawn();
    InstantReplay& r = pw.replay();
    ASSERT_TRUE(r.begin(pw.tw.world()));
    r.setSpeed(0.25f);
    pw.tw.step(30);
    r.seekProgress(pw.tw.world(), 0.2f);
    pw.tw.step(5);
    r.end(pw.tw.world());
    EXPECT_EQ(dumpWorld(pw.tw.world()), before);
    expectSameParticles(pw.drawn(), drawnBefore);
}

// Bodies that came and went inside the window: each shows only within its life, at its
// recorded poses, the gone ones as copies of their look; before its birth one is out of sight.
TEST(ReplayLives, BodiesBornAndGoneInsideTheWindowShowOnlyWithinTheirLives) {
    PastWorld pw;
    Entity* stays = pw.box({0, 0.5f, 0});
    Entity* doomed = pw.box({2, 4, 0});
    pw.tw.step(20);
    Entity* born = nullptr;
    struct Seen {
        double time;
        Pose stays, doomed, born;
        bool doomedThere, bornThere;
    };
    std::vector<Seen> truth;
    for (int f = 0; f < 90; ++f) {
        if (f == 20) born = pw.box({-2, 5, 0});
        if (f == 60) pw.tw->destroy(doomed);
        pw.tw.step(1);
        auto pose = [](Entity* e) {
            return e ? Pose{e->transform().position(), e->transform().rotation()} : Pose{};
        };
        bool doomedThere = f < 60;
        truth.push_back({pw.tw->time().time(), pose(stays), doomedThere ? pose(doomed) : Pose{},
                         pose(born), doomedThere, born != nullptr});
    }
    stays->getComponent<RigidBody>()->addForce({0, 3, 0}, ForceMode::VelocityChange);
    pw.tw.step(1);
    nlohmann::json before = dumpWorld(pw.tw.world());
    InstantReplay& r = pw.replay();
    ASSERT_TRUE(r.begin(pw.tw.world()));
    auto near = [](Vector3 a, Vector3 b) { return (a - b).magnitude() < 2e-3f; };
    for (const Seen& s : truth) {
        SCOPED_TRACE(testing::Message() << "time " << s.time);
        r.seekTime(pw.tw.world(), s.time);
        EXPECT_TRUE(near(stays->transform().position(), s.stays.position));
        if (s.bornThere)
            EXPECT_TRUE(near(born->transform().position(), s.born.position));
        else
            EXPECT_LT(born->transform().position().y, -1000.0f) << "not born yet: out of sight";
        const auto& ghosts = r.shownPast().shapes;
        if (!s.doomedThere) {
            EXPECT_TRUE(ghosts.empty());
            continue;
        }
        ASSERT_EQ(ghosts.size(), 1u) << "the gone box's copy, its one shape";
        const Matrix4& m = ghosts[0].instance.model;
        EXPECT_TRUE(near({m.at(0, 3), m.at(1, 3), m.at(2, 3)}, s.doomed.position));
        EXPECT_NEAR(ghosts[0].instance.color.g, defaultMaterial()->color.g * 0.2f, 1e-6f)
            << "in its own colour";
    }
    r.end(pw.tw.world());
    EXPECT_TRUE(r.shownPast().shapes.empty()) << "the copies are let go";
    EXPECT_EQ(dumpWorld(pw.tw.world()), before);
}

// The real map: a crate and a ragdoll go, and once their ends left the window a new ragdoll
// takes their slots, its limbs in slots below its own, so a replay that placed slots in
// order would move the limbs again with their parent. Every limb is where it was, frame by
// frame, thrown about by real physics.
TEST(ReplayLives, ARagdollInSlotsThatServedBeforeReplaysLimbByLimb) {
    Playground map;
    ASSERT_TRUE(map.load());
    TestWorld& tw = map.tw;
    itemSpawner_v2* tool = map.tool;
    // The latest ragdoll: a root with bodies below it.
    auto newest = [&]() -> Entity* {
        tw.step(1);
        const auto& roots = tw->scene().roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if ((*it)->getComponent<RigidBody>() && !(*it)->children().empty() &&
                (*it)->children().front()->getComponent<RigidBody>())
                return *it;
        return nullptr;
    };
    tool->pointOfRaycast = {0, 1, 0};
    tool->Apply_ObjectID(0);
    tool->Do_Action_2();
    Entity* first = newest();
    ASSERT_NE(first, nullptr);
    tool->pointOfRaycast = {3, 1, 0};
    tool->Do_Action_0();
    tw.step(1);
    std::vector<Entity*> crates;
    for (Entity* e : tw->scene().roots())
        if (e->getComponent<RigidBody>() && e != first) crates.push_back(e);
    ASSERT_FALSE(crates.empty());
    tw->destroy(crates.back());
    tw.step(10);
    tw->destroy(first);
    tw.seconds(11.0f);

    tool->pointOfRaycast = {-2, 2, 1};
    tool->Do_Action_2();
    Entity* second = newest();
    ASSERT_NE(second, nullptr);
    std::vector<Entity*> limbs;
    second->forEachInTree([&](Entity& e) {
        if (e.getComponent<RigidBody>()) limbs.push_back(&e);
    });
    ASSERT_GT(limbs.size(), 5u);
    std::vector<std::pair<double, std::vector<Vector3>>> truth;
    for (int f = 0; f < 60; ++f) {
        if (f == 10)
            limbs[0]->getComponent<RigidBody>()->addExplosionForce(300, {-2, 0, 0}, 6, 1,
                                                                   ForceMode::Impulse);
        tw.step(1);
        std::vector<Vector3> at;
        for (Entity* l : limbs)
            at.push_back(l->transform().position());
        truth.emplace_back(tw->time().time(), std::move(at));
    }
    InstantReplay& r = *tw->module<InstantReplay>();
    ASSERT_TRUE(r.begin(tw.world()));
    for (const auto& [time, at] : truth) {
        r.seekTime(tw.world(), time);
        for (size_t i = 0; i < limbs.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "time " << time << " " << limbs[i]->name());
            EXPECT_LT((limbs[i]->transform().position() - at[i]).magnitude(), 3e-3f);
        }
    }
    r.end(tw.world());
}

// A slot goes back into service only once its body's end has left the window: until then the
// replay still shows that body. The next body in it starts from nothing of the last one's.
TEST(ReplayLives, ASlotServesAgainOnlyAfterItsBodyLeftTheWindow) {
    ReplayBuffer buffer(1.0);
    Pose a{{1, 1, 1}, Quaternion::identity()}, b{{7, 7, 7}, Quaternion::identity()};
    buffer.beginFrame(0.0, {});
    uint32_t first = buffer.openSlot();
    buffer.record(first, a);
    buffer.beginFrame(0.5, {});
    buffer.closeSlot(first);
    buffer.beginFrame(1.2, {});
    EXPECT_NE(buffer.openSlot(), first) << "its end at 0.5 s is still in the window";
    buffer.beginFrame(1.6, {});
    uint32_t again = buffer.openSlot();
    ASSERT_EQ(again, first);
    EXPECT_EQ(buffer.life(again).born, 1.6);
    ReplayBuffer::State s;
    buffer.seek(s, 0);
    EXPECT_FALSE(s.known[again]) << "nothing of the last body's poses is left in the slot";
    EXPECT_TRUE(buffer.record(again, a)) << "and its first pose is kept, like any first";
    buffer.record(again, b);
    buffer.seek(s, buffer.frameCount() - 1);
    EXPECT_EQ(unpackPose(s.poses[again]).position, b.position);
}

// Spawning and deleting for a minute keeps as many slots as the window ever held bodies.
TEST(ReplayLives, ChurnOfSpawnsAndDeletesKeepsTheSlotsBounded) {
    PastWorld pw;
    std::vector<Entity*> alive;
    for (int f = 0; f < 60 * 60; ++f) {
        alive.push_back(pw.box({(f % 10) * 1.2f, 3.0f, 0}));
        if (alive.size() > 20) {
            pw.tw->destroy(alive.front());
            alive.erase(alive.begin());
        }
        pw.tw.step(1);
    }
    // Ten seconds of one birth a frame, and the twenty alive.
    EXPECT_LE(pw.replay().buffer().slotCount(), 10u * 60u + 60u);
}

}  // namespace
}  // namespace sb::test
