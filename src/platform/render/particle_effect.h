#pragma once

#include <cstdint>
#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/render/particle_sim.h"

namespace sb {

// A burst (and optionally a steady stream) of camera-facing billboards in world space, with
// size and colour running from start to end over each particle's life and an optional light
// flash. Driven by game time, so a paused game freezes it. Plays when it becomes enabled.
class ParticleEffect : public Component, public ParticleLook {
public:
    bool destroyWhenDone = false;

    static void reflect(TypeBuilder<ParticleEffect>& t);

    void play();
    void stop();
    bool isPlaying() const { return sim_.playing(); }
    // True while particles are alive or still to come.
    bool isAlive() const { return sim_.alive(); }
    const std::vector<Particle>& particles() const { return sim_.particles(); }
    const ParticleSim& sim() const { return sim_; }
    // The light flash now: 0 when there is none.
    float flashStrength() const { return sim_.flashStrength(*this); }
    // How many times it started, and the seed of its latest start: with the steps since,
    // all it takes to play that start again.
    uint32_t playCount() const { return playCount_; }
    uint32_t playSeed() const { return playSeed_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Advances the simulation by `dt` seconds of game time (what update does each frame).
    void advance(float dt);

private:
    friend class Renderer;

    ParticleSim sim_;
    uint32_t playCount_ = 0;
    uint32_t playSeed_ = 0;
    int slot_ = -1;
};

}  // namespace sb
