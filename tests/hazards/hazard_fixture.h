#pragma once

#include <string>

#include <gtest/gtest.h>

#include "interaction/sandbox_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "state/obj_rates.h"
#include "support/test_world.h"

namespace sb::test {

// A bare headless world for the special objects: bodies, traits and effects made in code.
class HazardTest : public ::testing::Test {
protected:
    TestWorld tw;


    const std::vector<PlaybackRecord>& played() { return tw->module<Audio>()->recorded(); }
    Asset<AudioClip> clip(const std::string& name) {
        return tw->assets().get<AudioClip>("sounds/" + name + ".wav");
    }
    // An effect template of its own name, so a test can count what was created.
    Asset<Template> effect(const std::string& name) {
        tw.writeAsset("templates/" + name + ".json", R"({"name": ")" + name + R"("})");
        return tw->assets().get<Template>("templates/" + name + ".json");
    }

    Entity* ground(float size = 40.0f) {
        Entity* g = tw.create("Ground");
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>()->setSize({size, 1, size});
        return g;
    }
    // A 1 m box body of mass 1, with default traits unless `traits` is false.
    Entity* box(const std::string& name, Vector3 pos, bool traits = true, bool gravity = true,
                Entity* parent = nullptr) {
        Entity* e = tw.create(name, parent);
        e->transform().setPosition(pos);
        auto* rb = e->addComponent<RigidBody>();
        rb->setUseGravity(gravity);
        e->addComponent<BoxCollider>();
        if (traits) e->addComponent<obj_rates>();
        return e;
    }
    // A static trigger box.
    Entity* triggerBox(const std::string& name, Vector3 pos, Vector3 size) {
        Entity* e = tw.create(name);
        e->transform().setPosition(pos);
        auto* c = e->addComponent<BoxCollider>();
        c->setSize(size);
        c->setTrigger(true);
        return e;
    }
    int count(const std::string& name) {
        int n = 0;
        tw->scene().forEachEntity([&](Entity& e) {
            if (e.name() == name && !e.isDestroyed()) ++n;
        });
        return n;
    }
    bool alive(const Ref<Entity>& e) { return e.get() != nullptr && !e->isDestroyed(); }
};

}  // namespace sb::test
