#pragma once

#include <cstdint>
#include <vector>

#include "platform/reflect/type_builder.h"

namespace sb {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float sizeScale = 1.0f;
};

// A burst (and optionally a steady stream) of camera-facing billboards in world space, with
// size and colour running from start to end over each particle's life and an optional light
// flash. Driven by game time, so a paused game freezes it. Plays when it becomes enabled.
class ParticleEffect : public Component {
public:
    // Particles one effect keeps alive at most, whatever its burst, rate and lifetime: the
    // renderer draws each one, so this bounds both memory and frame time.
    static constexpr int kMaxParticles = 10000;
    static constexpr float kMaxEmissionRate = 10000.0f;

    int burstCount = 30;
    float emissionRate = 0.0f;  // particles per second after the burst
    float duration = 1.0f;      // seconds of emission at emissionRate; 0 keeps emitting
    float lifetime = 1.0f;
    float lifetimeVariation = 0.3f;  // fraction of lifetime drawn off or added
    float speed = 4.0f;
    float speedVariation = 0.5f;  // fraction
    float spreadAngle = 180.0f;   // half-angle of the cone around the entity's up axis
    // Directions nearer the axis than this are not drawn: 85..90 throws a flat ring.
    float spreadMinAngle = 0.0f;
    float emitRadius = 0.1f;
    float startSize = 0.5f;
    float endSize = 1.5f;
    float sizeVariation = 0.3f;
    Color startColor{1.0f, 0.8f, 0.3f, 1.0f};
    Color endColor{0.3f, 0.3f, 0.3f, 0.0f};
    float gravity = 0.0f;  // multiple of world gravity; negative rises
    float drag = 1.0f;     // share of velocity lost per second
    bool additive = false;
    // Drawn lying in the horizontal plane instead of facing the camera: marks on the ground.
    bool flat = false;
    Color flashColor{1.0f, 0.7f, 0.4f, 1.0f};
    float flashIntensity = 0.0f;  // 0: no flash
    float flashRange = 8.0f;
    float flashDuration = 0.3f;
    bool destroyWhenDone = false;

    static void reflect(TypeBuilder<ParticleEffect>& t);

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // True while particles are alive or still to come.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // The light flash now: 0 when there is none.
    float flashStrength() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Advances the simulation by `dt` seconds of game time (what update does each frame).
    void advance(float dt);

private:
    friend class Renderer;
    float random01();
    void emit(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint32_t rng_ = 0;
    int slot_ = -1;
};

}  // namespace sb
