/*
 * Gives the ragdoll tests a world with a ground and short ways to a figure's parts. A test spawns
 * a template by file name, steps the world, and then looks up the controller or a limb by way of
 * the figure's entity.
 */
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "ragdoll/dude02_controller.h"
#include "state/global_otherVals.h"
#include "support/test_world.h"

namespace sb::test {

// A flat ground (top at y = 0) in a world that reads the game's own assets, for the real
// ragdoll templates.
class RagdollTest : public ::testing::Test {
protected:
    TestWorld tw{gameAssets()};

    RagdollTest() {
        Entity* g = tw.create("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at 0.
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>()->setSize({400, 1, 400});
    }
    // The chosen look is global and would otherwise carry over into the next test.
    ~RagdollTest() override { global_otherVals::Set_dudeMatVal(0); }

    static WorldOptions gameAssets() { return WorldOptions{}; }

    Entity* spawn(const std::string& file, Vector3 at, Quaternion rot = Quaternion::identity()) {
        std::string error;
        auto t = tw->assets().load<Template>("templates/ragdolls/" + file, &error);
        // ASSERT needs a function returning void, so a failed load is recorded here and the caller
        // gets null.
        EXPECT_TRUE(t) << error;
        return t ? tw->instantiate(*t, at, rot) : nullptr;
    }
    static dude02_controller* controllerOf(Entity* e) {
        // Null for a null entity too, so this result alone does not tell a dropped figure from a
        // failed spawn.
        return e ? e->getComponent<dude02_controller>() : nullptr;
    }
    static RigidBody* limb(Entity* e, const char* name) {
        Entity* l = e ? e->findChild(name) : nullptr;
        return l ? l->getComponent<RigidBody>() : nullptr;
    }
};

}  // namespace sb::test
