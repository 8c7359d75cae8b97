#pragma once

#include <deque>
#include <vector>

#include "platform/scene/ref.h"
#include "platform/scene/world_module.h"

namespace sb {

class Entity;
class World;

// Keeps the number of dynamic bodies within what a phone simulates at a playable frame rate.
// Past the limit, the oldest props the player spawned fade out, oldest first, until the
// world is back within it: their colliders go at once, so they stop costing contacts and
// sink through the ground, and a second later they are removed. Only what was noted as spawned
// by the player goes; the map's own bodies, bombs and ragdolls never do.
class BodyBudget final : public WorldModule {
public:
    static constexpr int kDefaultLimit = 1500;
    static constexpr float kFadeSeconds = 1.0f;

    static BodyBudget* of(const World& world);
    // A prop the player just spawned or copied (a no-op in a world without a budget).
    static void noteSpawned(World& world, Entity& root);

    int limit() const { return limit_; }
    void setLimit(int limit);
    // Dynamic bodies in the simulation now, the load the limit is held against.
    int load(const World& world) const;
    int fading() const { return static_cast<int>(fading_.size()); }

    void lateFrame(World& world) override;

private:
    struct Fading {
        Ref<Entity> root;
        int bodies = 0;
        float seconds = 0.0f;
    };
    void startFading(Entity& root, int bodies);

    int limit_ = kDefaultLimit;
    std::deque<Ref<Entity>> spawned_;  // oldest first
    std::vector<Fading> fading_;
};

}  // namespace sb
