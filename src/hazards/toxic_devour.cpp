/*
 * Carries out the devouring shared by the toxic waters: picks the splash point, plays one clip,
 * spawns the effect, leaves a ghost and destroys the victim's root.
 */
#include "hazards/toxic_devour.h"

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/vanish_ghost.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

Entity* toxicVictim(const Collision& c) {
    if (c.rigidbody) return &c.rigidbody->entity();
    return c.entity;
}

void devour(const Component& water, Entity& victim, const Collision& c, const ToxicSplash& how) {
    World& world = water.world();
    const std::string& name = water.entity().name();
    // A collision without contact points splashes at the victim's own position.
    Vector3 at = c.contacts.empty() ? victim.transform().position() : c.contacts[0].point;
    if (how.playSound) {
        // The pointer must be set whenever playSound is on, and effectPrefab likewise for
        // playEffect, since both are followed without a null check.
        const auto& clips = *how.effectSound;
        if (clips.empty()) {
            Log::warning(water.type().name + " " + name + ": no effectSound to splash with");
        } else {
            // A single clip is used directly, without a random draw.
            const Asset<AudioClip>& clip =
                clips.size() == 1 ? clips[0]
                                  : clips[Random::range(0, static_cast<int>(clips.size()))];
            AudioSource::playClipAtPoint(world, clip, at);
        }
    }
    if (how.playEffect) {
        if (*how.effectPrefab)
            world.instantiate(**how.effectPrefab, at, Quaternion::identity());
        else
            Log::warning(water.type().name + " " + name + ": no effectPrefab to splash with");
    }
    // Seen sinking into the water, turning green, as it goes.
    leaveVanishGhost(world, victim.root(), {0.0f, -1.6f, 0.0f}, 1.4f, 0.6f,
                     {0.35f, 0.9f, 0.2f, 1.0f});
    // This comes last because the ghost is made from the same root.
    world.destroy(&victim.root());
}

}  // namespace sb
