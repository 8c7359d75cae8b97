/*
 * Runs a bomb's explosion as one fixed sequence: effect, sound, parts switched off, push, then
 * removal. While the component is on, update counts the timer down and calls Explode once, with
 * isExploaded keeping later frames out. The entity's obj_SelfDestroyer is held back in start and
 * released as the last step of Explode, so the order of those two matters. A missing audio source
 * or self-destroyer is reported and the remaining steps still run.
 */
#include "explosives/action_Explosion.h"

#include "audio/sound_play.h"
#include "explosives/explosion_blast.h"
#include "explosives/explosives_checks.h"
#include "explosives/obj_SelfDestroyer.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void action_Explosion::reflect(TypeBuilder<action_Explosion>& t) {
    using T = action_Explosion;
    t.field("timer", &T::timer)
        .field("explodeInstantly", &T::explodeInstantly)
        .field("bombBlastRadius", &T::bombBlastRadius)
        .field("bombExplosionForce", &T::bombExplosionForce)
        .field("bombExplosionForce_multiplier_dude", &T::bombExplosionForce_multiplier_dude)
        .field("ExplosionEffect", &T::ExplosionEffect)
        .field("spawnDiffCoords", &T::spawnDiffCoords)
        .field("diffCoords", &T::diffCoords)
        .field("ExpSound", &T::ExpSound)
        .field("meshesToSwitchOff", &T::meshesToSwitchOff)
        .field("colsToSwitchOff", &T::colsToSwitchOff)
        .field("rbToSwitchOff", &T::rbToSwitchOff)
        .field("otherToSwitchOff", &T::otherToSwitchOff)
        .templateCheck([](const Component& c, std::vector<std::string>& out) {
            const auto& x = static_cast<const T&>(c);
            expectOnEntity<AudioSource>(c, "an AudioSource", out);
            expectOnEntity<obj_SelfDestroyer>(c, "an obj_SelfDestroyer", out);
            // Until the explosion is first switched on, its self-destroyer runs as the
            // template leaves it: the unexploded bomb would simply vanish.
            const auto* d = c.entity().getComponent<obj_SelfDestroyer>();
            // Only this pairing is reported. With both switched off nothing removes the bomb
            // early, and with both on start holds the self-destroyer back.
            if (d && d->enabled() && !c.enabled())
                out.push_back(checkedName(c) +
                              " starts switched off beside a running obj_SelfDestroyer");
            expectEffect(c, x.ExplosionEffect, "ExplosionEffect", out);
        });
}

void action_Explosion::start() {
    audSource = getComponent<AudioSource>();
    selfDestroyer = getComponent<obj_SelfDestroyer>();
    // The spent bomb's removal waits for the blast.
    if (obj_SelfDestroyer* d = selfDestroyer.get()) d->setEnabled(false);
}

void action_Explosion::update() {
    if (isExploaded) return;
    // An instant explosion leaves the timer untouched. Otherwise a count that lands exactly on 0
    // fires in that same frame.
    if (!explodeInstantly) {
        timer -= world().time().deltaTime();
        if (timer > 0.0f) return;
    }
    Explode();
    // The guard against a second blast is here in update; Explode itself neither reads nor sets
    // the flag.
    isExploaded = true;
}

void action_Explosion::Explode() {
    // One position serves both effect and push, and diffCoords shifts the effect alone, along the
    // world axes. A bomb at (0, 1, 0) with diffCoords (0, 2, 0) shows its effect at (0, 3, 0) but
    // pushes from (0, 1, 0).
    const Vector3 at = transform().position();
    instantiateEffect(*this, ExplosionEffect, spawnDiffCoords ? at + diffCoords : at,
                      Quaternion::identity());
    if (soundSwitchOn()) {
        if (AudioSource* source = audSource.get())
            source->playOneShot(ExpSound);
        else
            missingStep(*this, "no AudioSource", "the bang");
    }
    // Comes before the push, so bodies in rbToSwitchOff are already kinematic and no longer driven
    // by forces when the blast is applied.
    switchOffParts();
    performBlast(world(), {at, bombBlastRadius, bombExplosionForce,
                           bombExplosionForce_multiplier_dude, nullptr});
    if (obj_SelfDestroyer* d = selfDestroyer.get())
        d->setEnabled(true);
    else
        missingStep(*this, "no obj_SelfDestroyer", "the spent bomb's removal");
}

// The four lists are independent and may be empty; a reference that leads to nothing is skipped
// without a report. Bodies are made kinematic rather than disabled, which leaves them where they
// are.
void action_Explosion::switchOffParts() {
    for (auto& m : meshesToSwitchOff)
        if (MeshRenderer* r = m.get()) r->setEnabled(false);
    for (auto& c : colsToSwitchOff)
        if (Collider* col = c.get()) col->setEnabled(false);
    for (auto& b : rbToSwitchOff)
        if (RigidBody* body = b.get()) body->setKinematic(true);
    for (auto& o : otherToSwitchOff)
        if (Entity* e = o.get()) e->setActive(false);
}

void action_Explosion::dumpState(nlohmann::json& out) const {
    // The countdown is done in the timer field itself, so this value is the time left, not the
    // time first set.
    dumpEntry(out, "timer", timer);
    dumpEntry(out, "isExploaded", isExploaded);
}

}  // namespace sb
