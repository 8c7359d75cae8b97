#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/render/renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleEffect::reflect(TypeBuilder<ParticleEffect>& t) {
    t.field("burstCount", &ParticleEffect::burstCount, 0, kMaxParticles)
        .field("emissionRate", &ParticleEffect::emissionRate, 0.0f, kMaxEmissionRate)
        .field("duration", &ParticleEffect::duration)
        .field("lifetime", &ParticleEffect::lifetime)
        .field("lifetimeVariation", &ParticleEffect::lifetimeVariation)
        .field("speed", &ParticleEffect::speed)
        .field("speedVariation", &ParticleEffect::speedVariation)
        .field("spreadAngle", &ParticleEffect::spreadAngle, 0.0f, 180.0f)
        .field("spreadMinAngle", &ParticleEffect::spreadMinAngle, 0.0f, 180.0f)
        .field("emitRadius", &ParticleEffect::emitRadius)
        .field("startSize", &ParticleEffect::startSize)
        .field("endSize", &ParticleEffect::endSize)
        .field("sizeVariation", &ParticleEffect::sizeVariation)
        .field("startColor", &ParticleEffect::startColor)
        .field("endColor", &ParticleEffect::endColor)
        .field("gravity", &ParticleEffect::gravity)
        .field("drag", &ParticleEffect::drag)
        .field("additive", &ParticleEffect::additive)
        .field("flat", &ParticleEffect::flat)
        .field("flashColor", &ParticleEffect::flashColor)
        .field("flashIntensity", &ParticleEffect::flashIntensity)
        .field("flashRange", &ParticleEffect::flashRange)
        .field("flashDuration", &ParticleEffect::flashDuration)
        .field("destroyWhenDone", &ParticleEffect::destroyWhenDone)
        .operation("Play", &ParticleEffect::play)
        .operation("Stop", &ParticleEffect::stop);
}

// Its own small generator: effects must not shift the game's seeded random sequence.
float ParticleEffect::random01() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::play() {
    if (rng_ == 0) rng_ = (objectId().index * 2654435761u + objectId().generation) | 1u;
    particles_.clear();
    playing_ = true;
    elapsed_ = 0.0f;
    emitDebt_ = 0.0f;
    emit(std::max(0, burstCount));
    if (emissionRate <= 0.0f) playing_ = false;
}

void ParticleEffect::stop() {
    playing_ = false;
}

float ParticleEffect::flashStrength() const {
    if (flashIntensity <= 0.0f || flashDuration <= 0.0f || elapsed_ >= flashDuration) return 0.0f;
    if (particles_.empty() && !playing_) return 0.0f;
    float t = elapsed_ / flashDuration;
    return flashIntensity * (1.0f - t) * (1.0f - t);
}

void ParticleEffect::emit(int count) {
    const Transform& tr = transform();
    Vector3 origin = tr.position();
    Quaternion rot = tr.rotation();
    float outer = clampf(spreadAngle, 0.0f, 180.0f);
    float cosSpread = std::cos(outer * kDeg2Rad);
    float cosInner = std::cos(clampf(spreadMinAngle, 0.0f, outer) * kDeg2Rad);
    count = std::min(count, kMaxParticles - static_cast<int>(particles_.size()));
    for (int i = 0; i < count; ++i) {
        // A direction uniformly spread over the band of the cone around local up.
        float y = cosInner - random01() * (cosInner - cosSpread);
        float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        float a = 2.0f * kPi * random01();
        Vector3 dir = rot * Vector3{r * std::cos(a), y, r * std::sin(a)};
        Particle p;
        p.position = origin + dir * (emitRadius * random01());
        p.velocity = dir * (speed * (1.0f + speedVariation * (2.0f * random01() - 1.0f)));
        p.lifetime =
            std::max(0.01f, lifetime * (1.0f + lifetimeVariation * (2.0f * random01() - 1.0f)));
        p.sizeScale = 1.0f + sizeVariation * (2.0f * random01() - 1.0f);
        particles_.push_back(p);
    }
}

void ParticleEffect::advance(float dt) {
    if (dt <= 0.0f) return;
    elapsed_ += dt;
    if (playing_) {
        float until = duration > 0.0f ? std::min(elapsed_, duration) : elapsed_;
        float before = duration > 0.0f ? std::min(elapsed_ - dt, duration) : elapsed_ - dt;
        // Clamped before the cast: a rate set from code is not checked like a file's, and a
        // float too large for an int is undefined behaviour.
        emitDebt_ += clampf(emissionRate, 0.0f, kMaxEmissionRate) * std::max(0.0f, until - before);
        emitDebt_ = std::min(emitDebt_, static_cast<float>(kMaxParticles));
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        emit(n);
        if (duration > 0.0f && elapsed_ >= duration) playing_ = false;
    }
    float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * kGravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!isAlive() && destroyWhenDone) world().destroy(&entity());
}

void ParticleEffect::update() {
    advance(world().time().deltaTime());
}

void ParticleEffect::onEnable() {
    if (Renderer* r = world().module<Renderer>()) r->add(*this);
    play();
}

void ParticleEffect::onDisable() {
    if (Renderer* r = world().module<Renderer>()) r->remove(*this);
    particles_.clear();
    playing_ = false;
}

}  // namespace sb
