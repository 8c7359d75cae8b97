#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/scene/template.h"

namespace sb {

class AudioSource;
class Collider;
class Entity;
class MeshRenderer;
class RigidBody;
class obj_SelfDestroyer;

// The explosion most bombs carry. Armed by being switched on: it counts `timer` down (or
// fires on its first frame tick when `explodeInstantly`), then shows its effect, plays its
// bang, hides the parts of the bomb that are blown away, pushes every body in its radius
// and hands the spent bomb to the entity's obj_SelfDestroyer.
class action_Explosion : public Component {
public:
    float timer = 5.0f;
    bool explodeInstantly = false;
    float bombBlastRadius = 5.0f;
    float bombExplosionForce = 700.0f;
    float bombExplosionForce_multiplier_dude = 3.5f;
    Asset<Template> ExplosionEffect;
    bool spawnDiffCoords = false;
    Vector3 diffCoords;
    Asset<AudioClip> ExpSound;
    std::vector<Ref<MeshRenderer>> meshesToSwitchOff;
    std::vector<Ref<Collider>> colsToSwitchOff;
    std::vector<Ref<RigidBody>> rbToSwitchOff;
    std::vector<Ref<Entity>> otherToSwitchOff;

    static void reflect(TypeBuilder<action_Explosion>& t);

    void start() override;
    void update() override;
    void dumpState(nlohmann::json& out) const override;

    void Explode();
    bool exploded() const { return isExploaded; }

private:
    void switchOffParts();

    Ref<AudioSource> audSource;
    bool isExploaded = false;
    Ref<obj_SelfDestroyer> selfDestroyer;
};

}  // namespace sb
