// The Playground as a player fills it, for the benches on the real map: the dressed map
// loaded through the game, props and ragdolls spawned by the game's own spawn tool in rounds
// of taps, stepped by the game's own frame loop.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "interaction/itemSpawner_v2.h"
#include "platform/data/scene_list.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/entity.h"
#include "support/test_world.h"
#include "thread_time.h"

namespace sb {

using test::TestWorld;

// Counts the fixed steps the frame loop runs, so plain Bullet beside it can take as many.
class StepCounter : public Component {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct FrameCost {
    double cpuMs;
    double physicsMs;
    int awake;
};

// The Playground as a player fills it: taps that drop the catalogue's props in turn over
// the middle of the map, a ragdoll every so often, a round of taps every tenth of a second.
struct PlaygroundHeap {
    TestWorld tw;
    itemSpawner_v2* tool = nullptr;
    PhysicsWorld* physics = nullptr;
    int props, ragdolls;
    int rounds, dollEvery;
    int round = 0, spawned = 0, dolls = 0;
    uint32_t state = 0x2545f491u;
    static constexpr int kPerRound = 40;
    static constexpr int kFramesPerRound = 6;

    // `fill` false: the caller spawns the rounds (spawnRound) and steps between them.
    // `layout` picks the drop spots: heaps settle differently from one layout to the next.
    PlaygroundHeap(int props, int ragdolls, int threads = 1, bool fill = true, int layout = 0)
        : tw(TestWorld::gameAssets(), threads), props(props), ragdolls(ragdolls) {
        state += 0x9e3779b9u * static_cast<uint32_t>(layout);
        const SceneEntry* entry = tw->sceneList().byIndex(2);
        std::string error;
        if (!entry || !tw->loadSceneNow(entry->file, &error, entry->index)) std::abort();
        tw.step(1);
        // The interstitial at a minute would stop time under the measurement.
        if (Entity* ads = tw->scene().find("MapAds", true)) ads->setActive(false);
        tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
        physics = PhysicsWorld::of(tw.world());
        // Measured past the body budget on purpose: nothing may fade out under the bench.
        BodyBudget::of(tw.world())->setLimit(100000);
        rounds = (props + kPerRound - 1) / kPerRound;
        dollEvery = ragdolls > 0 ? std::max(rounds / ragdolls, 1) : 0;
        while (fill && spawnRound())
            tw.step(kFramesPerRound);
    }

    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 8) * (1.0f / 16777216.0f);
    }

    // One round of taps; false once every prop is out.
    bool spawnRound() {
        if (round >= rounds) return false;
        float height = 1.0f + 0.35f * static_cast<float>(round);
        for (int i = 0; i < kPerRound && spawned < props; ++i, ++spawned) {
            tool->pointOfRaycast = {-10.0f + 20.0f * next(), height + 2.0f * next(),
                                    -10.0f + 20.0f * next()};
            tool->Apply_ObjectID(spawned % 8);
            tool->Do_Action_0();
        }
        if (dollEvery && dolls < ragdolls && round % dollEvery == dollEvery / 2) {
            tool->pointOfRaycast = {-6.0f + 12.0f * next(), height + 2.5f, -6.0f + 12.0f * next()};
            tool->Apply_ObjectID(dolls % 3);
            tool->Do_Action_2();
            ++dolls;
        }
        ++round;
        return true;
    }

    FrameCost frame() {
        double t0 = threadMs();
        tw.step(1);
        return {threadMs() - t0, tw->lastFixedStepSeconds() * 1e3, physics->awakeBodyCount()};
    }

    // Steps until no dynamic body is awake or `limitSeconds` passed: the seconds it took
    // (negative when it never slept).
    double stepUntilAsleep(float limitSeconds, std::vector<FrameCost>* costs = nullptr) {
        int frames = static_cast<int>(limitSeconds / TestWorld::kFrame);
        for (int i = 1; i <= frames; ++i) {
            FrameCost c = frame();
            if (costs) costs->push_back(c);
            if (c.awake == 0) return i * TestWorld::kFrame;
        }
        return -1.0;
    }
};

}  // namespace sb
