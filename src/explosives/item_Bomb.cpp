/*
 * Burns a fuse down in update() and, when it runs out, sends the bomb's own settings through
 * blastAndVanish(), which shows the effect, pushes the bodies around and destroys the bomb.
 * start() only deals with the fuse sound, so a bomb without an AudioSource still goes off.
 */
#include "explosives/item_Bomb.h"

#include "audio/sound_play.h"
#include "explosives/explosion_blast.h"
#include "explosives/explosives_checks.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/world.h"

namespace sb {

void item_Bomb::reflect(TypeBuilder<item_Bomb>& t) {
    using T = item_Bomb;
    t.field("Timer", &T::Timer)
        .field("Exploaded", &T::Exploaded)
        .field("bombBlastRadius", &T::bombBlastRadius)
        .field("bombExplosionForce", &T::bombExplosionForce)
        .field("bombExplosionForce_multiplier_dude", &T::bombExplosionForce_multiplier_dude)
        .field("ExplosionEffect", &T::ExplosionEffect)
        .operation("Explode", &T::Explode)
        .templateCheck([](const Component& c, std::vector<std::string>& out) {
            expectOnEntity<AudioSource>(c, "an AudioSource", out);
            expectEffect(c, static_cast<const T&>(c).ExplosionEffect, "ExplosionEffect", out);
        });
}

void item_Bomb::start() {
    audSource = getComponent<AudioSource>();
    if (!soundSwitchOn()) return;
    if (AudioSource* source = audSource.get())
        source->playDelayed(0.15f);
    else
        missingStep(*this, "no AudioSource", "the fuse sound");
}

void item_Bomb::update() {
    Timer -= world().time().deltaTime();
    // Exploaded is a reflected field as well: a bomb loaded with it already true counts down but
    // does not fire from here.
    if (Timer <= 0.0f && !Exploaded) {
        Explode();
        Exploaded = true;
    }
}

void item_Bomb::Explode() {
    // The braces fill Blast by position, so their order must follow its fields: center, radius,
    // strength, dudeMultiplier, dudeLine.
    blastAndVanish(*this, ExplosionEffect, transform().rotation(),
                   {transform().position(), bombBlastRadius, bombExplosionForce,
                    bombExplosionForce_multiplier_dude, "Найден чувак по тэгу"});
}

}  // namespace sb
