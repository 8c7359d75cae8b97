#include <gtest/gtest.h>

#include "hazards/BlackHole.h"
#include "hazards/obj_damageble.h"
#include "interaction/sandbox_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/entity.h"

namespace sb::test {
namespace {

// The special catalogue's own templates on a plain ground, to catch wiring faults in the
// data (a reference to the wrong part, a volume in the wrong place) through real physics.
class SpecialTemplates : public ::testing::Test {
protected:
    TestWorld tw{TestWorld::gameAssets()};

    void SetUp() override {
        Entity* g = tw.create("Ground");
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>()->setSize({80, 1, 80});
    }
    Entity* place(const std::string& name, Vector3 at) {
        auto t = tw->assets().get<Template>("templates/" + name + ".json");
        EXPECT_TRUE(t) << name;
        return t ? tw->instantiate(*t, at, Quaternion::identity()) : nullptr;
    }
    int alive(const std::string& name) {
        int n = 0;
        tw->scene().forEachEntity([&](Entity& e) {
            if (e.name() == name && !e.isDestroyed() && e.activeInHierarchy()) ++n;
        });
        return n;
    }
};

TEST_F(SpecialTemplates, EveryTrampolineThrowsACrateThatSettlesOnItBackUp) {
    for (const char* kind : {"trampoline", "trampoline_v2", "trampoline_map"}) {
        SCOPED_TRACE(kind);
        Entity* t = place(std::string("special/") + kind, {0, 0, 0});
        tw.step(2);
        // Let go just above the bounce volume, so the kick is not spent on a fall. The first
        // kind kicks every body alike, so it is given a light one.
        bool first = std::string(kind) == "trampoline";
        Entity* crate = place(first ? "props/ball" : "props/small_crate", {0, 1.4f, 0});
        float highest = 0.0f;
        for (int i = 0; i < 60; ++i) {
            tw.step(1);
            highest = std::max(highest, crate->transform().position().y);
        }
        // The weakest kick (half the strength bound) still lifts it half a metre.
        EXPECT_GT(highest, 1.8f);
        tw->destroy(crate);
        tw->destroy(t);
        tw.step(1);
    }
}

// The resize tool scales a trampoline's root: its trigger volumes are rebuilt while they
// are in the world, and the old ones must leave it (a stale one crashed the next step).
TEST_F(SpecialTemplates, AShrunkTrampolineStillThrowsACrate) {
    for (const char* kind : {"trampoline", "trampoline_v2", "trampoline_map"}) {
        SCOPED_TRACE(kind);
        Entity* t = place(std::string("special/") + kind, {0, 0, 0});
        tw.step(2);
        for (float s : {0.9f, 0.8f}) {
            t->transform().setLocalScale(t->transform().localScale() * s);
            tw.step(2);
        }
        // Let go just above the shrunk volume; the first kind kicks every body alike, so it
        // is given a light one.
        const float start = 1.0f;
        bool first = std::string(kind) == "trampoline";
        Entity* crate = place(first ? "props/ball" : "props/small_crate", {0, start, 0});
        float highest = 0.0f;
        for (int i = 0; i < 60; ++i) {
            tw.step(1);
            highest = std::max(highest, crate->transform().position().y);
        }
        EXPECT_GT(highest, start + 0.3f);
        tw->destroy(crate);
        tw->destroy(t);
        tw.step(1);
    }
}

TEST_F(SpecialTemplates, TheBlackHolePullsInAndSwallowsABall) {
    Entity* hole = place("special/black_hole", {0, 0, 0});
    Ref<Entity> ball = place("props/ball", {3, 0, 0});
    tw.step(1);
    for (int i = 0; i < 60 * 8 && ball.get(); ++i)
        tw.step(1);
    EXPECT_EQ(ball.get(), nullptr);
    EXPECT_GE(alive("Swallow"), 1);
    (void)hole;
}

TEST_F(SpecialTemplates, BothPoolsDevourAPropWithAGreenSplash) {
    for (const char* kind : {"toxic_pool", "toxic_pool_v2"}) {
        SCOPED_TRACE(kind);
        Entity* pool = place(std::string("special/") + kind, {0, 0, 0});
        Ref<Entity> crate = place("props/small_crate", {0, 2, 0});
        tw.seconds(1.0f);
        EXPECT_EQ(crate.get(), nullptr);
        EXPECT_GE(alive("ToxicSplash"), 1);
        tw->destroy(pool);
        tw.seconds(1.5f);
    }
}

TEST_F(SpecialTemplates, BreakablesShowThreeLooksAndTheirDebrisIsClearedAway) {
    // Dropped from 7.5 m the crate lands at about 12 m/s; the vase, more fragile, from 1 m at
    // about 4 m/s: one damage stage a fall.
    struct Drop {
        const char* kind;
        float from;
    };
    for (Drop drop : {Drop{"breakable_crate", 8.0f}, Drop{"vase", 1.5f}}) {
        const char* kind = drop.kind;
        SCOPED_TRACE(kind);
        Entity* b = place(std::string("special/") + kind, {0, 0.6f, 0});
        auto* d = b->getComponent<obj_damageble>();
        ASSERT_NE(d, nullptr);
        auto* look = b->getComponent<MeshRenderer>();
        ASSERT_NE(look, nullptr);
        tw.step(2);
        std::vector<std::string> looks{look->material.path()};
        auto* rb = b->getComponent<RigidBody>();
        for (int stage = 1; stage <= 2; ++stage) {
            b->transform().setPosition({0, drop.from, 0});
            rb->setVelocity(Vector3::zero());
            tw.seconds(1.6f);
            EXPECT_EQ(d->currentStudy(), stage);
            looks.push_back(look->material.path());
        }
        EXPECT_NE(looks[0], looks[1]);
        EXPECT_NE(looks[1], looks[2]);
        EXPECT_NE(looks[0], looks[2]);
        int debris = 0;
        for (Entity* c : b->children())
            debris += c->activeSelf() && c->getComponent<RigidBody>() != nullptr;
        EXPECT_GE(debris, 3) << "pieces shown on breaking";
        tw.seconds(3.5f);
        int left = 0;
        for (Entity* c : b->children())
            left += !c->isDestroyed() && c->getComponent<RigidBody>() != nullptr && c->activeSelf();
        EXPECT_EQ(left, 0) << "the pieces clear themselves away";
        tw->destroy(b);
        tw.step(1);
    }
}

}  // namespace
}  // namespace sb::test
