/*
 * Runs the particles of one effect on the CPU: play seeds the generator and emits the burst, and
 * each advance emits the stream's share, moves what is there and removes what has outlived its
 * lifetime. Both emit through the same function, which also holds the cap on live particles. Since
 * all randomness comes from one generator, the number and order of draws are part of the result.
 */
#include "platform/render/particle_sim.h"

#include <algorithm>
#include <cmath>

namespace sb {

namespace {
constexpr float kGravity = 9.81f;
}

float ParticleLook::longestLife() const {
    return std::max(0.01f, lifetime * (1.0f + std::fabs(lifetimeVariation)));
}

// Its own small generator: effects must not shift the game's seeded random sequence.
float ParticleSim::random01() {
    // The multiplication wraps at 32 bits by design. The upper 24 bits are used because the low
    // ones of such a generator repeat quickly, and 24 bits fit a float exactly, so the result
    // stays below 1.
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSim::play(const ParticleLook& look, uint32_t seed, const Vector3& at,
                       const Quaternion& turn) {
    rng_ = seed;
    particles_.clear();
    playing_ = true;
    elapsed_ = 0.0f;
    emitDebt_ = 0.0f;
    emit(look, std::max(0, look.burstCount), at, turn);
    if (look.emissionRate <= 0.0f) playing_ = false;
}

void ParticleSim::clear() {
    particles_.clear();
    playing_ = false;
}

// Fades with the square of the time left: intensity 4 over 0.3 s is down to 1 after 0.15 s. A
// cleared effect gives 0 even within that time.
float ParticleSim::flashStrength(const ParticleLook& look) const {
    if (look.flashIntensity <= 0.0f || look.flashDuration <= 0.0f || elapsed_ >= look.flashDuration)
        return 0.0f;
    if (particles_.empty() && !playing_) return 0.0f;
    float t = elapsed_ / look.flashDuration;
    return look.flashIntensity * (1.0f - t) * (1.0f - t);
}

// Drawing the height along the axis evenly, rather than the angle, spreads directions evenly over
// the sphere's surface. Each particle takes six random draws; adding or reordering one changes
// what a given seed produces.
void ParticleSim::emit(const ParticleLook& look, int count, const Vector3& at,
                       const Quaternion& turn) {
    float outer = clampf(look.spreadAngle, 0.0f, 180.0f);
    float cosSpread = std::cos(outer * kDeg2Rad);
    float cosInner = std::cos(clampf(look.spreadMinAngle, 0.0f, outer) * kDeg2Rad);
    count = std::min(count, ParticleLook::kMaxParticles - static_cast<int>(particles_.size()));
    for (int i = 0; i < count; ++i) {
        // A direction uniformly spread over the band of the cone around local up.
        float y = cosInner - random01() * (cosInner - cosSpread);
        float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        float a = 2.0f * kPi * random01();
        Vector3 dir = turn * Vector3{r * std::cos(a), y, r * std::sin(a)};
        Particle p;
        p.position = at + dir * (look.emitRadius * random01());
        p.velocity = dir * (look.speed * (1.0f + look.speedVariation * (2.0f * random01() - 1.0f)));
        p.lifetime = std::max(
            0.01f, look.lifetime * (1.0f + look.lifetimeVariation * (2.0f * random01() - 1.0f)));
        p.sizeScale = 1.0f + look.sizeVariation * (2.0f * random01() - 1.0f);
        particles_.push_back(p);
    }
}

void ParticleSim::advance(const ParticleLook& look, float dt, const Vector3& at,
                          const Quaternion& turn) {
    if (dt <= 0.0f) return;
    elapsed_ += dt;
    if (playing_) {
        // Counts only the part of this step inside the emission time: with duration 1, a step from
        // 0.95 to 1.05 emits for 0.05 s.
        float until = look.duration > 0.0f ? std::min(elapsed_, look.duration) : elapsed_;
        float before =
            look.duration > 0.0f ? std::min(elapsed_ - dt, look.duration) : elapsed_ - dt;
        // Clamped before the cast: a rate set from code is not checked like a file's, and a
        // float too large for an int is undefined behaviour.
        emitDebt_ += clampf(look.emissionRate, 0.0f, ParticleLook::kMaxEmissionRate) *
                     std::max(0.0f, until - before);
        emitDebt_ = std::min(emitDebt_, static_cast<float>(ParticleLook::kMaxParticles));
        // Whole particles are emitted and the fraction is carried over. At 10 per second and steps
        // of 0.016 s, the debt grows by 0.16, reaches 1.12 on the seventh step, emits one and
        // keeps 0.12.
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        emit(look, n, at, turn);
        if (look.duration > 0.0f && elapsed_ >= look.duration) playing_ = false;
    }
    // Without the floor, a long step with strong drag would turn the velocity around.
    float keep = std::max(0.0f, 1.0f - look.drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= look.gravity * kGravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

}  // namespace sb
