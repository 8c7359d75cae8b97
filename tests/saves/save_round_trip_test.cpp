#include <gtest/gtest.h>

#include <cmath>

#include "interaction/catalogue_spawn.h"
#include "interaction/itemSpawner_v2.h"
#include "platform/core/text_form.h"
#include "platform/data/scene_list.h"
#include "platform/physics/rigid_body.h"
#include "ragdoll/dude02_controller.h"
#include "saves/creations.h"
#include "saves/save_document.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

// What the player has in the map: every body of every made thing, and the map's own bodies.
struct BodyDump {
    std::string what;
    Vector3 position, velocity, angularVelocity, scale;
    Quaternion rotation;
    bool sleeping = false;
    bool kinematic = false;  // a standing ragdoll's limbs; loose once it is knocked over
};

BodyDump dumpBody(const std::string& what, Entity& e) {
    BodyDump d{what, e.transform().position(),   {},
               {},   e.transform().localScale(), e.transform().rotation()};
    if (RigidBody* rb = e.getComponent<RigidBody>()) {
        d.velocity = rb->velocity();
        d.angularVelocity = rb->angularVelocity();
        d.sleeping = !rb->isKinematic() && rb->isSleeping();
        d.kinematic = rb->isKinematic();
    }
    return d;
}

std::vector<BodyDump> dumpCreation(World& world) {
    std::vector<BodyDump> out;
    Creations* c = Creations::of(world);
    for (const Creations::Made* m : c->made())
        for (size_t i = 0; i < m->parts.size(); ++i)
            if (m->parts[i])
                out.push_back(dumpBody(m->templatePath + "#" + std::to_string(i), *m->parts[i]));
    for (const auto& b : c->mapBodies(world))
        if (b.entity && !b.entity->isDestroyed())
            out.push_back(dumpBody(b.key, *b.entity));
        else
            out.push_back({b.key + " (deleted)", {}, {}, {}, {}, {}});
    return out;
}

void expectSame(const std::vector<BodyDump>& a, const std::vector<BodyDump>& b) {
    ASSERT_EQ(a.size(), b.size());
    // Floats written as JSON numbers come back to the last bit; 1e-5 leaves room for a
    // transform's world-to-local round.
    auto near = [](Vector3 x, Vector3 y) { return (x - y).magnitude() < 1e-4f; };
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].what);
        EXPECT_EQ(a[i].what, b[i].what);
        EXPECT_TRUE(near(a[i].position, b[i].position))
            << toText(a[i].position) << " vs " << toText(b[i].position);
        float dot =
            std::fabs(a[i].rotation.x * b[i].rotation.x + a[i].rotation.y * b[i].rotation.y +
                      a[i].rotation.z * b[i].rotation.z + a[i].rotation.w * b[i].rotation.w);
        EXPECT_GT(dot, 1.0f - 1e-5f);
        EXPECT_TRUE(near(a[i].scale, b[i].scale));
        EXPECT_TRUE(near(a[i].velocity, b[i].velocity))
            << toText(a[i].velocity) << " vs " << toText(b[i].velocity);
        EXPECT_TRUE(near(a[i].angularVelocity, b[i].angularVelocity));
        EXPECT_EQ(a[i].sleeping, b[i].sleeping);
        EXPECT_EQ(a[i].kinematic, b[i].kinematic);
    }
}

class SaveRoundTripTest : public ::testing::Test {
protected:
    TestWorld tw{WorldOptions{}};

    void loadPlayground() {
        std::string errors;
        ASSERT_TRUE(tw.loadShippedScene(2, &errors)) << errors;
    }
    itemSpawner_v2& tool() {
        return *tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
    }
    void spawn(int action, int entry, Vector3 at) {
        tool().Apply_ActionID(action);
        tool().Apply_ObjectID(entry);
        tool().pointOfRaycast = at;
        tool().ActionChoose();
    }
};

TEST_F(SaveRoundTripTest, PropsAndARagdollInThePlaygroundComeBackAsTheyWere) {
    loadPlayground();
    // Props dropped from a height, so some still fall or tumble when the save is taken.
    for (int i = 0; i < 4; ++i)
        spawn(0, i, {-3.0f + 2.0f * i, 2.0f + i, 6});
    spawn(2, 0, {0, 0, 9});
    tw.seconds(1.0f);
    spawn(0, 1, {4, 4, 3});
    tw.step(10);

    std::vector<BodyDump> before = dumpCreation(tw.world());
    nlohmann::json doc = writeSave(tw.world());
    EXPECT_EQ(doc["map"], tw->scene().name());
    EXPECT_EQ(doc["entities"].size(), 6u);

    loadPlayground();
    std::string error;
    ASSERT_TRUE(applySave(tw.world(), nlohmann::json::parse(doc.dump()), "playground.json", error))
        << error;
    expectSame(before, dumpCreation(tw.world()));

    // The loaded creation goes on under real physics from where it was: nothing jumps.
    tw.step(2);
    std::vector<BodyDump> after = dumpCreation(tw.world());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_LT((after[i].position - before[i].position).magnitude(), 0.5f) << after[i].what;
}

// On every map: things made, a ragdoll standing and one knocked over, one of the map's own bodies
// moved and another deleted; a save, a fresh load of the map and the save put in give the same
// dump.
TEST_F(SaveRoundTripTest, EveryMapComesBackAsItWasLeft) {
    int mapsWithBodies = 0;
    for (int map : {2, 3, 4}) {
        SCOPED_TRACE(map);
        std::string errors;
        ASSERT_TRUE(tw.loadShippedScene(map, &errors)) << errors;
        tw.step();
        Creations* c = Creations::of(tw.world());
        std::vector<Entity*> own;
        for (const auto& b : c->mapBodies(tw.world()))
            if (b.entity && own.size() < 2) own.push_back(b.entity.get());
        // The Playground has no loose bodies of its own.
        if (own.size() == 2) {
            ++mapsWithBodies;
            own[0]->transform().setPosition(own[0]->transform().position() + Vector3{0, 3, 0});
            tw->destroy(own[1]);
        }
        float x = -3.0f;
        for (const char* tpl : {"templates/props/small_crate.json", "templates/props/barrel.json",
                                "templates/ragdolls/dude.json"}) {
            auto t = tw->assets().load<Template>(tpl);
            ASSERT_TRUE(t) << tpl;
            ASSERT_NE(spawnEntry(tw.world(), *t, {x, 3, 6}), nullptr) << tpl;
            x += 3.0f;
        }
        // A second figure, knocked over.
        auto dude = tw->assets().load<Template>("templates/ragdolls/dude.json");
        Entity* fallen = spawnEntry(tw.world(), *dude, {x, 3, 6});
        ASSERT_NE(fallen, nullptr);
        tw.step();
        auto controllers = fallen->getComponentsInChildren<dude02_controller>();
        ASSERT_FALSE(controllers.empty());
        controllers[0]->SwitchOff_Animator();
        tw.seconds(0.5f);
        std::vector<BodyDump> before = dumpCreation(tw.world());
        std::string text = writeSave(tw.world()).dump();

        ASSERT_TRUE(tw.loadShippedScene(map, &errors)) << errors;
        tw.step();
        std::string error;
        ASSERT_TRUE(applySave(tw.world(), nlohmann::json::parse(text), "map.json", error)) << error;
        expectSame(before, dumpCreation(tw.world()));
    }
    EXPECT_GE(mapsWithBodies, 1);
}

}  // namespace
}  // namespace sb::test
