#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/physics/physics_fixture.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/time.h"
#include "replay/instant_replay.h"
#include "replay/replay_control.h"
#include "session/dump.h"
#include "session/script_runner.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

// Half a step of 1/1024 unit, and a little over half a step of the 16-bit components.
constexpr float kPositionTolerance = 0.5f / 1024.0f + 1e-4f;
constexpr float kComponentTolerance = 5e-5f;

// Components side by side: the angle between two nearly equal float quaternions is lost in
// acos' rounding long before the packing's own step. q and -q are one rotation.
float rotationGap(Quaternion a, Quaternion b) {
    float same = std::max(
        {std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z), std::fabs(a.w - b.w)});
    float flipped = std::max(
        {std::fabs(a.x + b.x), std::fabs(a.y + b.y), std::fabs(a.z + b.z), std::fabs(a.w + b.w)});
    return std::min(same, flipped);
}

void expectPoseNear(const Pose& got, const Pose& want) {
    EXPECT_NEAR(got.position.x, want.position.x, kPositionTolerance);
    EXPECT_NEAR(got.position.y, want.position.y, kPositionTolerance);
    EXPECT_NEAR(got.position.z, want.position.z, kPositionTolerance);
    EXPECT_LT(rotationGap(got.rotation, want.rotation), kComponentTolerance);
}

TEST(ReplayPacking, PosesComeBackWithinTheirSteps) {
    struct Case {
        const char* what;
        Pose pose;
    };
    const Case cases[] = {
        {"at rest at the origin", {{0, 0, 0}, Quaternion::identity()}},
        {"far out and below", {{-1500.25f, -3.0f, 98765.4f}, Quaternion::euler(10, 20, 30)}},
        // w negative and largest: the packed form keeps the other sign of the same rotation.
        {"negative largest", {{1, 2, 3}, Quaternion{0.1f, -0.2f, 0.3f, -0.927f}}},
        {"x largest", {{0.5f, 0.5f, 0.5f}, Quaternion::euler(179, 3, -2)}},
        {"half turn", {{7, 8, 9}, Quaternion::angleAxis(180, {0, 1, 0})}},
        {"equal components", {{0, 1, 0}, Quaternion{0.5f, 0.5f, 0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackedPose packed = packPose(1234, c.pose);
        EXPECT_EQ(packed.slot(), 1234u);
        Pose back = unpackPose(packed);
        Quaternion r = c.pose.rotation;
        float len = std::sqrt(Quaternion::dot(r, r));
        expectPoseNear(back, {c.pose.position, {r.x / len, r.y / len, r.z / len, r.w / len}});
    }
}

TEST(ReplayPacking, BrokenInputStaysFiniteAndBounded) {
    const Pose cases[] = {
        {{NAN, 1, 2}, Quaternion{0, 0, 0, 0}},
        {{1e30f, -1e30f, INFINITY}, Quaternion{NAN, 0, 0, 1}},
    };
    for (const Pose& p : cases) {
        Pose back = unpackPose(packPose(0, p));
        EXPECT_TRUE(back.position.isFinite());
        EXPECT_TRUE(back.rotation.isFinite());
    }
}

TEST(ReplayBuffer, KeepsOnlyMovesAndRebuildsFramesThatLeftTheWindow) {
    ReplayBuffer buffer(1.0);
    Pose still{{5, 0, 5}, Quaternion::identity()};
    int kept = 0;
    for (int f = 0; f < 100; ++f) {
        buffer.beginFrame(f * 0.02, {});
        kept += buffer.record(0, still) ? 1 : 0;
        kept += buffer.record(1, {{0, f * 0.1f, 0}, Quaternion::identity()}) ? 1 : 0;
    }
    EXPECT_EQ(kept, 1 + 100) << "the still body is kept once, the moving one every frame";
    // A second of 0.02 s frames: 51 of them, the older ones folded into the base.
    EXPECT_EQ(buffer.frameCount(), 51);
    EXPECT_DOUBLE_EQ(buffer.frameTime(0), 49 * 0.02);
    ReplayBuffer::State s;
    buffer.seek(s, 0);
    ASSERT_TRUE(s.known[0]) << "the still body's only record went out of the window";
    expectPoseNear(unpackPose(s.poses[0]), still);
    expectPoseNear(unpackPose(s.poses[1]), {{0, 4.9f, 0}, Quaternion::identity()});
    buffer.seek(s, 50);
    expectPoseNear(unpackPose(s.poses[1]), {{0, 9.9f, 0}, Quaternion::identity()});
    buffer.seek(s, 10);  // backwards rebuilds from the base
    expectPoseNear(unpackPose(s.poses[1]), {{0, 5.9f, 0}, Quaternion::identity()});
    EXPECT_EQ(buffer.frameAt(49 * 0.02 + 0.03), 1);
    EXPECT_EQ(buffer.frameAt(-5.0), 0);
}

// A small heap on the ground, a camera, and the replay module of the session.
struct ReplayWorld {
    TestWorld tw;
    std::vector<Entity*> bodies;

    ReplayWorld() {
        makeGround(tw);
        Entity* cam = tw.create("Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        cam->transform().setPosition({0, 4, -12});
        for (int i = 0; i < 24; ++i) {
            Vector3 at{(i % 4) * 1.1f - 1.6f, 0.6f + (i / 8) * 1.05f, (i / 4 % 2) * 1.1f};
            bodies.push_back(makeBox(tw, "Box", at, {1, 1, 1}));
        }
    }
    InstantReplay& replay() { return *tw->module<InstantReplay>(); }
    void blast() {
        for (Entity* e : bodies)
            e->getComponent<RigidBody>()->addExplosionForce(600, {0, 0.2f, 0.5f}, 8, 1,
                                                            ForceMode::Impulse);
    }
};

// The acceptance of a replay: what it shows at each recorded frame is what the bodies did.
TEST(InstantReplay, ReplayedPosesEqualTheRecordedOnesFrameByFrame) {
    ReplayWorld rw;
    rw.tw.step(30);
    rw.blast();
    // What each body really did, frame by frame, beside the game time of that frame.
    std::vector<std::pair<double, std::vector<Pose>>> truth;
    for (int f = 0; f < 90; ++f) {
        rw.tw.step(1);
        std::vector<Pose> poses;
        for (Entity* e : rw.bodies)
            poses.push_back({e->transform().position(), e->transform().rotation()});
        truth.emplace_back(rw.tw->time().time(), std::move(poses));
    }
    InstantReplay& r = rw.replay();
    ASSERT_TRUE(r.begin(rw.tw.world()));
    int checked = 0;
    for (const auto& [time, poses] : truth) {
        r.seekTime(rw.tw.world(), time);
        for (size_t i = 0; i < rw.bodies.size(); ++i) {
            Transform& t = rw.bodies[i]->transform();
            SCOPED_TRACE(testing::Message() << "time " << time << " body " << i);
            expectPoseNear({t.position(), t.rotation()}, poses[i]);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 90);
    r.end(rw.tw.world());
}

// Leaving puts everything back: the world that watched a replay goes on exactly as its twin
// that never did, and a dump at the moment of leaving equals the one before.
TEST(InstantReplay, LeavingReturnsTheWorldExactlyAndTimeGoesOn) {
    ReplayWorld watched, twin;
    for (ReplayWorld* w : {&watched, &twin}) {
        w->tw.step(30);
        w->blast();
        w->tw.step(40);  // mid-flight: velocities, some asleep, timers running
    }
    nlohmann::json before = dumpWorld(watched.tw.world());
    InstantReplay& r = watched.replay();
    ASSERT_TRUE(r.begin(watched.tw.world()));
    EXPECT_TRUE(watched.tw->held());
    r.setSpeed(0.25f);
    watched.tw.step(20);
    r.setCameraMode(watched.tw.world(), InstantReplay::CameraMode::Orbit);
    r.look({40, -25});
    watched.tw.step(10);
    r.seekProgress(watched.tw.world(), 0.3f);
    r.setCameraMode(watched.tw.world(), InstantReplay::CameraMode::Free);
    r.setMove({1, 0.5f});
    watched.tw.step(10);
    r.end(watched.tw.world());
    EXPECT_EQ(dumpWorld(watched.tw.world()), before);

    for (ReplayWorld* w : {&watched, &twin})
        w->tw.step(60);
    EXPECT_EQ(dumpWorld(watched.tw.world()), dumpWorld(twin.tw.world()));
    EXPECT_EQ(physicsOf(watched.tw).awakeBodyCount(), physicsOf(twin.tw).awakeBodyCount());
}

TEST(InstantReplay, PlaysAtItsSpeedInRealTimeAndKeepsThePlayersPause) {
    struct Case {
        float speed;
        bool playerPaused;
    };
    for (Case c : {Case{1.0f, false}, Case{0.5f, true}, Case{0.25f, false}}) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.playerPaused ? " paused" : ""));
        ReplayWorld rw;
        rw.tw.step(120);
        Time::setPlayerPaused(c.playerPaused);
        InstantReplay& r = rw.replay();
        ASSERT_TRUE(r.begin(rw.tw.world()));
        EXPECT_TRUE(r.setSpeed(c.speed));
        double gameTime = rw.tw->time().time();
        rw.tw.step(60);  // one second of real time
        EXPECT_NEAR(r.cursor() - r.startTime(), c.speed, 0.02);
        EXPECT_EQ(rw.tw->time().time(), gameTime) << "the held world stands still";
        r.end(rw.tw.world());
        EXPECT_EQ(Time::playerPaused(), c.playerPaused);
        Time::resetPlayerControl();
    }
    ReplayWorld rw;
    EXPECT_FALSE(rw.replay().begin(rw.tw.world())) << "nothing recorded yet";
    EXPECT_FALSE(rw.replay().setSpeed(0.3f));
}

TEST(InstantReplay, ABlastThatWakesFiftyRestingBodiesIsOfferedAndOrbited) {
    struct Case {
        int boxes;
        bool offered;
    };
    for (Case c : {Case{49, false}, Case{64, true}}) {
        SCOPED_TRACE(c.boxes);
        TestWorld tw;
        makeGround(tw);
        std::vector<RigidBody*> boxes;
        for (int i = 0; i < c.boxes; ++i)
            boxes.push_back(makeBox(tw, "Box", {(i % 8) * 1.5f, 0.5f, (i / 8) * 1.5f}, {1, 1, 1})
                                ->getComponent<RigidBody>());
        tw.step(60);
        auto& r = *tw->module<InstantReplay>();
        EXPECT_FALSE(r.takeBlastOffer()) << "spawning is not a blast";
        for (RigidBody* b : boxes)
            b->addForce({0, 5, 0}, ForceMode::VelocityChange);
        tw.step(2);
        EXPECT_EQ(r.takeBlastOffer(), c.offered);
        if (!c.offered) continue;
        ASSERT_TRUE(r.begin(tw.world()));
        EXPECT_NEAR(r.orbitCentre().x, 5.25f, 0.5f);
        EXPECT_NEAR(r.orbitCentre().z, (c.boxes / 8 - 1) * 0.75f, 0.5f);
        r.end(tw.world());
    }
}

// A sound of the recorded seconds sounds again when the replay passes its moment, once per
// pass; the replay's own playbacks are not recorded as new ones.
TEST(InstantReplay, SoundsPlayAgainWhenTheReplayPassesThem) {
    ReplayWorld rw;
    rw.tw.step(30);
    Audio& audio = *rw.tw->module<Audio>();
    PlayRequest boom;
    boom.clip = std::make_shared<AudioClip>();
    boom.clipPath = "sounds/boom.wav";
    boom.position = {1, 2, 3};
    audio.playAtPoint(boom);
    rw.tw.step(30);
    InstantReplay& r = rw.replay();
    ASSERT_TRUE(r.begin(rw.tw.world()));
    r.setSpeed(0.5f);
    auto plays = [&] {
        int n = 0;
        for (const PlaybackRecord& p : audio.recorded())
            n += p.clip == "sounds/boom.wav" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(plays(), 1);
    rw.tw.step(40);  // 2/3 s of real time is 1/3 s of the replay: before the boom at 1/2 s
    EXPECT_EQ(plays(), 1);
    rw.tw.step(40);
    EXPECT_EQ(plays(), 2);
    ASSERT_EQ(audio.recorded().back().position.y, 2.0f);
    rw.tw.step(40);  // on to the end and round to the start: not yet again
    EXPECT_EQ(plays(), 2);
    r.end(rw.tw.world());
}

// The script step checks its settings before it applies any, with a replay on.
TEST(InstantReplay, TheScriptStepRefusesBadSettingsAndLeavesTheReplayAsItWas) {
    struct Case {
        const char* setting;
        const char* error;
    };
    const Case cases[] = {
        {R"("speed": 0.3)", "\"speed\" must be 1, 0.5 or 0.25"},
        {R"("speed": "slow")", "\"speed\" must be a number"},
        {R"("seek": 1.5)", "\"seek\" must be a number within 0..1"},
        {R"("camera": "top")", "\"camera\" must be \"free\" or \"orbit\""},
        {R"("camera": "orbit", "speed": 2)", "\"speed\" must be a number within 0..1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        ReplayWorld rw;
        rw.tw.step(10);
        auto& script = rw.tw->addModule<ScriptRunner>();
        std::string error;
        ASSERT_TRUE(
            script.load(nlohmann::json::parse(std::string(R"([{"step": "replay", "action": "open"},
            {"step": "replay", "action": "set", )") +
                                              c.setting + "}]"),
                        error))
            << error;
        rw.tw.step(3);
        ASSERT_TRUE(script.failed());
        EXPECT_NE(script.error().find(c.error), std::string::npos) << script.error();
        EXPECT_EQ(rw.replay().speed(), 1.0f);
        EXPECT_EQ(rw.replay().cameraMode(), InstantReplay::CameraMode::Free);
        rw.replay().end(rw.tw.world());
    }
}

}  // namespace
}  // namespace sb::test
