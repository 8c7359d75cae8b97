/*
 * Connects a particle simulation to an entity: the component is itself the look it passes to the
 * simulation, together with the entity's placement and the game's time step. Enabling it adds it
 * to the renderer's list and starts a fresh burst, update then steps the simulation each frame,
 * and disabling takes it off the list and drops its particles.
 */
#include "platform/render/particle_effect.h"

#include "platform/render/renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

namespace {
// The look's fields as the effect's own, for its registration.
template <class M>
constexpr M ParticleEffect::*own(M ParticleLook::*field) {
    // A field declared in the base gives a pointer to a ParticleLook member even when named
    // through ParticleEffect; returning it here converts it to the derived class's own member
    // pointer type.
    return field;
}
}  // namespace

void ParticleEffect::reflect(TypeBuilder<ParticleEffect>& t) {
    t.field("burstCount", own(&ParticleEffect::burstCount), 0, kMaxParticles)
        .field("emissionRate", own(&ParticleEffect::emissionRate), 0.0f, kMaxEmissionRate)
        .field("duration", own(&ParticleEffect::duration))
        .field("lifetime", own(&ParticleEffect::lifetime))
        .field("lifetimeVariation", own(&ParticleEffect::lifetimeVariation))
        .field("speed", own(&ParticleEffect::speed))
        .field("speedVariation", own(&ParticleEffect::speedVariation))
        .field("spreadAngle", own(&ParticleEffect::spreadAngle), 0.0f, 180.0f)
        .field("spreadMinAngle", own(&ParticleEffect::spreadMinAngle), 0.0f, 180.0f)
        .field("emitRadius", own(&ParticleEffect::emitRadius))
        .field("startSize", own(&ParticleEffect::startSize))
        .field("endSize", own(&ParticleEffect::endSize))
        .field("sizeVariation", own(&ParticleEffect::sizeVariation))
        .field("startColor", own(&ParticleEffect::startColor))
        .field("endColor", own(&ParticleEffect::endColor))
        .field("gravity", own(&ParticleEffect::gravity))
        .field("drag", own(&ParticleEffect::drag))
        .field("additive", own(&ParticleEffect::additive))
        .field("flat", own(&ParticleEffect::flat))
        .field("flashColor", own(&ParticleEffect::flashColor))
        .field("flashIntensity", own(&ParticleEffect::flashIntensity))
        .field("flashRange", own(&ParticleEffect::flashRange))
        .field("flashDuration", own(&ParticleEffect::flashDuration))
        .field("destroyWhenDone", &ParticleEffect::destroyWhenDone)
        .operation("Play", &ParticleEffect::play)
        .operation("Stop", &ParticleEffect::stop);
}

// The first play has no generator state yet, so the seed is mixed from the object id; the final `|
// 1u` keeps it from being 0, as with index 0 and generation 0, which give seed 1.
void ParticleEffect::play() {
    // A restart goes on with the sequence where the last one left it.
    playSeed_ =
        sim_.rng() ? sim_.rng() : (objectId().index * 2654435761u + objectId().generation) | 1u;
    ++playCount_;
    sim_.play(*this, playSeed_, transform().position(), transform().rotation());
}

void ParticleEffect::stop() {
    sim_.stop();
}

void ParticleEffect::advance(float dt) {
    if (dt <= 0.0f) return;
    sim_.advance(*this, dt, transform().position(), transform().rotation());
    // Destroys the whole entity, not just this component, and only once emission has ended and the
    // last particle has died. A zero step returns above, so a paused game never gets here.
    if (!isAlive() && destroyWhenDone) world().destroy(&entity());
}

void ParticleEffect::update() {
    advance(world().time().deltaTime());
}

void ParticleEffect::onEnable() {
    if (Renderer* r = world().module<Renderer>()) r->add(*this);
    play();
}

// Clearing leaves the generator's state alone, so the next enable continues the random sequence.
void ParticleEffect::onDisable() {
    if (Renderer* r = world().module<Renderer>()) r->remove(*this);
    sim_.clear();
}

}  // namespace sb
