#pragma once

#include <string>

#include <gtest/gtest.h>

#include "interaction/sandbox_fixture.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/data/asset.h"
#include "platform/physics/physics_fixture.h"
#include "platform/scene/template.h"
#include "platform/scene/world.h"
#include "support/test_world.h"

namespace sb::test {

// A world with the game's own assets (bomb templates, effects, clips) and a ground whose
// top is at y = 0. Frames of 1/16 s keep countdowns exact in binary, so "at or below" and
// "strictly above" borders can be told apart.
class ExplosivesTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 16.0f;

    TestWorld tw{TestWorld::gameAssets()};
    Entity* ground = nullptr;

    ExplosivesTest() { ground = makeGround(tw); }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            tw->frame(kFrame);
    }

    Asset<Template> tpl(const std::string& path) { return tw->assets().get<Template>(path); }
    Asset<AudioClip> clip(const std::string& name) {
        return tw->assets().get<AudioClip>("sounds/" + name + ".wav");
    }
    Entity* spawn(const std::string& path, Vector3 at,
                  Quaternion rotation = Quaternion::identity()) {
        Asset<Template> t = tpl(path);
        return t ? tw->instantiate(*t, at, rotation) : nullptr;
    }
    // A floating box that only a blast will move.
    Entity* target(const char* name, Vector3 at, const char* tag = nullptr) {
        Entity* e = makeBox(tw, name, at, {0.5f, 0.5f, 0.5f});
        e->getComponent<RigidBody>()->setUseGravity(false);
        if (tag) e->setTag(tag);
        return e;
    }
    int count(const std::string& name) {
        int n = 0;
        tw->scene().forEachEntity([&](Entity& e) {
            if (e.name() == name && !e.isDestroyed()) ++n;
        });
        return n;
    }
    const std::vector<PlaybackRecord>& played() { return tw->module<Audio>()->recorded(); }
    static float speed(Entity* e) { return e->getComponent<RigidBody>()->velocity().magnitude(); }
};

}  // namespace sb::test
