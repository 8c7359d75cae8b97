#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace sb {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float sizeScale = 1.0f;
};

// How a particle effect looks and moves: what its file sets, apart from the running state.
struct ParticleLook {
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

    bool operator==(const ParticleLook&) const = default;
    // The longest a particle lives.
    float longestLife() const;
};

// The running particles of one effect: a burst, then a stream while it plays, each particle
// ageing by game time. Everything follows from the look, the seed and the steps it is given,
// so the same seed and steps give the same particles again (an instant replay relies on it).
class ParticleSim {
public:
    // Starts over from `seed` (not 0) with the burst, emitted from `at`.
    void play(const ParticleLook& look, uint32_t seed, const Vector3& at, const Quaternion& turn);
    void stop() { playing_ = false; }
    // `dt` seconds later: the stream emits from `at`, particles move and die.
    void advance(const ParticleLook& look, float dt, const Vector3& at, const Quaternion& turn);
    void clear();

    bool playing() const { return playing_; }
    bool alive() const { return playing_ || !particles_.empty(); }
    float elapsed() const { return elapsed_; }
    // The generator's state now: the seed of the next play that continues this one's sequence.
    uint32_t rng() const { return rng_; }
    const std::vector<Particle>& particles() const { return particles_; }
    float flashStrength(const ParticleLook& look) const;

private:
    float random01();
    void emit(const ParticleLook& look, int count, const Vector3& at, const Quaternion& turn);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint32_t rng_ = 0;
};

}  // namespace sb
