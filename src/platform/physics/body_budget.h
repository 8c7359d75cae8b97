#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/scene/ref.h"
#include "platform/scene/world_module.h"

namespace sb {

class Entity;
class World;

// Keeps the number of bodies within what a phone simulates at a playable frame rate.
// Past the limit, the oldest things the player made (props, bombs, specials, ragdolls by
// their limbs) fade out, oldest first, until the world is back within it: their colliders,
// joints and bodies leave the simulation at once, so they cost nothing more, and they sink
// through the ground where they lay until, a second later, they are removed (what was made
// in the same frame, never shown, is removed at the frame's end).
// Only what was noted as made by the player goes; the map's own bodies never do.
// The budget acts as each thing is made, so that a frame's spawns never meet in one pile.
class BodyBudget final : public WorldModule {
public:
    static constexpr int kDefaultLimit = 1500;
    static constexpr float kFadeSeconds = 1.0f;

    static BodyBudget* of(const World& world);
    // Something the player just made or copied (a no-op in a world without a budget).
    static void noteSpawned(World& world, Entity& root);

    int limit() const { return limit_; }
    void setLimit(int limit);
    // Bodies in the simulation now, or about to join it, less those fading out.
    int load(const World& world) const;
    int fading() const;
    // Things still on the list of what the player made, the deleted ones not yet swept.
    std::size_t listed() const { return spawned_.size(); }

    void lateFrame(World& world) override;

private:
    // One thing the player made: its root and every entity of it with a body at the time
    // (a ragdoll's limbs leave its tree later).
    struct Made {
        Ref<Entity> root;
        std::vector<Ref<Entity>> parts;
        uint64_t frame = 0;  // the frame it was made in
    };
    struct Fading {
        Made made;
        // What is moved to sink it: the root and the parts that have left its tree.
        std::vector<Ref<Entity>> sinking;
        int bodies = 0;
        float seconds = 0.0f;
        bool gone = false;
        // Its bodies count until the physics lists are taken after it began to fade.
        uint64_t listedAt = 0;
    };
    // Bodies made since the physics lists were last taken, so not counted by them yet.
    int unlisted(const World& world) const;
    void keepWithinLimit(World& world);
    void startFading(World& world, Made made, int bodies, bool shown);

    int limit_ = kDefaultLimit;
    std::deque<Made> spawned_;   // oldest first
    std::size_t sweptSize_ = 0;  // its shortest length since the last sweep
    std::vector<Fading> fading_;
    int unlisted_ = 0;
    uint64_t unlistedSince_ = 0;
    uint64_t refusalToldAt_ = ~0ull;  // the frame last told of what it refused
};

}  // namespace sb
