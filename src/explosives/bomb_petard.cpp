/*
 * Fires a chain of bursts from one timer: update runs TimerTick, which calls Explode when the
 * current wait is over and EndAll once currBomb reaches petardCount. currBomb is both the number
 * of bursts so far and the index of the next cracker in the per-burst lists, so Explode switches
 * that cracker off before counting it. The burst point is stored in currPointOfBoom, which the
 * effect and the push share.
 */
#include "explosives/bomb_petard.h"

#include <algorithm>

#include "explosives/explosion_blast.h"
#include "explosives/explosives_checks.h"
#include "explosives/obj_SelfDestroyer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

namespace {
// Element k of a per-burst list, or null when the list is shorter than the chain.
template <class T>
T* burstEntry(const std::vector<Ref<T>>& list, int k) {
    return k >= 0 && k < static_cast<int>(list.size()) ? list[static_cast<size_t>(k)].get()
                                                       : nullptr;
}

void deactivate(Entity* e) {
    if (e) e->setActive(false);
}
}  // namespace

void bomb_petard::reflect(TypeBuilder<bomb_petard>& t) {
    using T = bomb_petard;
    t.field("timeBeforeFirstBoom", &T::timeBeforeFirstBoom)
        .field("ender", &T::ender)
        .field("useRandomPoOfBomb", &T::useRandomPoOfBomb)
        .field("pointOfExpl", &T::pointOfExpl)
        .field("ptOfExpl_randRange", &T::ptOfExpl_randRange)
        .field("bombBlastRadius", &T::bombBlastRadius)
        .field("bombExplosionForce", &T::bombExplosionForce)
        .field("bombExplosionForce_multiplier_dude", &T::bombExplosionForce_multiplier_dude)
        .field("petardCount", &T::petardCount)
        .field("delayBeforeExpl", &T::delayBeforeExpl)
        .field("explosionPrefab", &T::explosionPrefab)
        .field("expSounds", &T::expSounds)
        .field("petardsToSwitchOff", &T::petardsToSwitchOff)
        .field("fetile1", &T::fetile1)
        .field("fetile2", &T::fetile2)
        .field("skrepas", &T::skrepas)
        .field("petCols", &T::petCols)
        .field("objToSwitchOff_firstBoom", &T::objToSwitchOff_firstBoom)
        .field("meshToSwitchOff_firstBoom", &T::meshToSwitchOff_firstBoom)
        .operation("TimerTick", &T::TimerTick)
        .operation("Explode", &T::Explode)
        .operation("Play_expSound", &T::Play_expSound)
        .operation("SwitchOff_petard", &T::SwitchOff_petard)
        .operation("EndAll", &T::EndAll)
        .templateCheck([](const Component& c, std::vector<std::string>& out) {
            const auto& x = static_cast<const T&>(c);
            expectOnEntity<AudioSource>(c, "an AudioSource", out);
            expectOnEntity<RigidBody>(c, "a RigidBody", out);
            expectEffect(c, x.explosionPrefab, "explosionPrefab", out);
            expectSet(c, static_cast<bool>(x.pointOfExpl.get()), "pointOfExpl", out);
            expectSet(c, static_cast<bool>(x.ender.get()), "ender", out);
            expectSet(c, !x.expSounds.empty(), "expSounds", out);
            // A petardCount of 0 still gives one burst, because TimerTick explodes before it
            // compares the count; hence at least one cracker is needed.
            const size_t bursts = static_cast<size_t>(std::max(1, x.petardCount));
            // Only these two lists must cover the whole chain; fetile1, fetile2 and skrepas may be
            // shorter.
            if (x.petardsToSwitchOff.size() < bursts || x.petCols.size() < bursts)
                out.push_back(checkedName(c) + " has fewer crackers than bursts");
        });
}

void bomb_petard::start() {
    audSource = getComponent<AudioSource>();
    rb = getComponent<RigidBody>();
    RigidBody* body = rb.get();
    Entity* point = pointOfExpl.get();
    // localPosition is measured from the marker's own parent, so the marker should be a direct
    // child of this entity for the offset to match the body.
    if (body && point)
        body->setCenterOfMass(point->transform().localPosition());
    else
        missingStep(*this, body ? "no pointOfExpl set" : "no RigidBody", "the centre of mass");
}

void bomb_petard::update() {
    if (useTimer) TimerTick();
}

void bomb_petard::TimerTick() {
    Timer += world().time().deltaTime();
    // At most one burst happens per frame, however long the frame was. With a fuse of 5, a delay
    // of 3 and petardCount 3, the bursts come just after 5, 8 and 11 s, and the third also ends
    // the string.
    if (Timer > timeBeforeFirstBoom) {
        Explode();
        // The same field holds the fuse first and the gap between bursts from here on, so its
        // starting value is gone after the first burst.
        timeBeforeFirstBoom = delayBeforeExpl;
        Timer = 0.0f;
        // Has to follow Explode, which raises currBomb; tested before it, the string would wait
        // one more delay before ending.
        if (currBomb >= petardCount) EndAll();
    }
}

void bomb_petard::Explode() {
    // The wrapping is switched off with the first burst only; later bursts take away just their
    // own cracker.
    if (firstBoom) {
        for (auto& e : objToSwitchOff_firstBoom)
            deactivate(e.get());
        if (MeshRenderer* m = meshToSwitchOff_firstBoom.get()) m->setEnabled(false);
        firstBoom = false;
    }
    // Drawn once per burst and kept, because a second call would pick another random point and
    // part the flash from the push.
    currPointOfBoom = return_ptOfExplosion();
    Play_expSound();
    instantiateEffect(*this, explosionPrefab, currPointOfBoom, Quaternion::identity());
    performBlast(world(), {currPointOfBoom, bombBlastRadius, bombExplosionForce,
                           bombExplosionForce_multiplier_dude, nullptr});
    // Switched off after the push, so the bursting cracker is still in place while the blast is
    // applied.
    SwitchOff_petard(currBomb);
    ++currBomb;
}

Vector3 bomb_petard::return_ptOfExplosion() {
    Entity* point = pointOfExpl.get();
    if (!point) missingStep(*this, "no pointOfExpl set", "the burst point (own position used)");
    // Falls back to the entity's own position, so a string without a marker still bursts.
    Vector3 p = point ? point->transform().position() : transform().position();
    if (useRandomPoOfBomb) {
        // Drawn one after another, x then y then z, so a seeded run repeats.
        float x = Random::range(-ptOfExpl_randRange, ptOfExpl_randRange);
        float y = Random::range(-ptOfExpl_randRange, ptOfExpl_randRange);
        float z = Random::range(-ptOfExpl_randRange, ptOfExpl_randRange);
        // The offset fills a cube along the world axes, not a sphere: with a range of 0.2, a
        // corner lies about 0.35 from the marker.
        p = p + Vector3{x, y, z};
    }
    return p;
}

// The crack plays whatever the sound switch says: a firecracker string is its noise.
void bomb_petard::Play_expSound() {
    AudioSource* source = audSource.get();
    if (!source || expSounds.empty()) {
        missingStep(*this, source ? "no expSounds" : "no AudioSource", "the crack");
        return;
    }
    // Relies on the integer form of Random::range leaving out its upper end: with 3 sounds the
    // index must be 0, 1 or 2.
    source->playOneShot(expSounds[Random::range(0, static_cast<int>(expSounds.size()))]);
}

// k counts from 0. The lists may differ in length, and one with no entry for k is passed over
// while the others still lose theirs.
void bomb_petard::SwitchOff_petard(int k) {
    deactivate(burstEntry(petardsToSwitchOff, k));
    deactivate(burstEntry(fetile1, k));
    deactivate(burstEntry(fetile2, k));
    deactivate(burstEntry(skrepas, k));
    if (Collider* c = burstEntry(petCols, k)) c->setEnabled(false);
}

void bomb_petard::EndAll() {
    // Cleared as well as switching the component off, so switching it back on later doesn't
    // restart the bursts.
    useTimer = false;
    if (obj_SelfDestroyer* d = ender.get())
        d->setEnabled(true);
    else
        missingStep(*this, "no ender set", "the spent string's removal");
    setEnabled(false);
}

void bomb_petard::dumpState(nlohmann::json& out) const {
    dumpEntry(out, "currBomb", currBomb);
    dumpEntry(out, "useTimer", useTimer);
}

}  // namespace sb
