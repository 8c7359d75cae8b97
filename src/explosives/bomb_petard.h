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

// A string of firecrackers: after its fuse, one cracker bursts every `delayBeforeExpl`
// seconds near `pointOfExpl`, each with a crack, a flash and a push, and its spent parts
// vanish from the string. After the last burst the string hands itself to `ender`.
class bomb_petard : public Component {
public:
    float timeBeforeFirstBoom = 5.0f;
    Ref<obj_SelfDestroyer> ender;
    bool useRandomPoOfBomb = true;
    Ref<Entity> pointOfExpl;
    float ptOfExpl_randRange = 0.2f;
    float bombBlastRadius = 5.0f;
    float bombExplosionForce = 700.0f;
    float bombExplosionForce_multiplier_dude = 3.5f;
    int petardCount = 0;
    float delayBeforeExpl = 3.0f;
    Asset<Template> explosionPrefab;
    std::vector<Asset<AudioClip>> expSounds;
    std::vector<Ref<Entity>> petardsToSwitchOff;
    std::vector<Ref<Entity>> fetile1;
    std::vector<Ref<Entity>> fetile2;
    std::vector<Ref<Entity>> skrepas;
    std::vector<Ref<Collider>> petCols;
    std::vector<Ref<Entity>> objToSwitchOff_firstBoom;
    Ref<MeshRenderer> meshToSwitchOff_firstBoom;

    static void reflect(TypeBuilder<bomb_petard>& t);
    void start() override;
    void update() override;
    void dumpState(nlohmann::json& out) const override;

    void TimerTick();
    void Explode();
    Vector3 return_ptOfExplosion();
    void Play_expSound();
    void SwitchOff_petard(int k);
    void EndAll();

    int bursts() const { return currBomb; }
    Vector3 lastBurstPoint() const { return currPointOfBoom; }

private:
    float Timer = 0.0f;
    Ref<AudioSource> audSource;
    bool firstBoom = true;
    int currBomb = 0;
    Ref<RigidBody> rb;
    Vector3 currPointOfBoom;
    bool useTimer = true;
};

}  // namespace sb
