#pragma once

#include <vector>

#include "interaction/push_forces.h"
#include "interaction/tap_pick.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/scene/template.h"

namespace sb {

class AudioSource;
class Camera;
class Entity;
class RigidBody;

// The older interaction tool. It takes a tap exactly as itemSpawner_v2 does (same tap test,
// near point and ray pick, same remembered body and normal) but knows only four actions on one
// catalogue and one bomb: 0 creates the selected catalogue entry at the hit point, 1 throws
// the bomb from the near point towards the hit point, 2 pushes the tapped body, 3 only writes
// "Delete object by click" and removes nothing.
class itemSpawner : public Component {
public:
    int actionID = 0;
    int itemToSpawnID = 0;
    std::vector<Asset<Template>> itemsToSpawn;
    Asset<Template> BombPrefab;
    float ThrowForce = 500.0f;
    Ref<Camera> cam;
    Vector3 pushNormal;
    Ref<RigidBody> pushObj;
    float PUSH_power_Up = 10.0f;
    float PUSH_power_normal = 30.0f;
    float PUSH_power_cart = 0.1f;
    float PUSH_power_dude_multiplier = 6.0f;
    Ref<AudioSource> audSource;
    std::vector<Asset<AudioClip>> swing;
    // A puff shown where a catalogue entry appears, as the newer tool shows it.
    Asset<Template> spawnEffect;

    static void reflect(TypeBuilder<itemSpawner>& b);

    // --- bound to the map's menu buttons ---
    void applyActionID(int i) { actionID = i; }
    void Apply_itemToSpawnID(int i) { itemToSpawnID = i; }
    int GetActionID() const { return actionID; }
    int Get_itemToSpawnID() const { return itemToSpawnID; }

    void start() override;
    void update() override;
    void onDisable() override;

    // Handles one tap at a screen point now, as the frame tick does when a tap completes.
    void HandlePress(Vector2 screenPoint);
    Vector3 ReturnHitPosition(const Ray& ray);
    void Main_method(Vector3 pntToShoot, Vector3 psToShoot);
    Entity* SpawnObject(Vector3 pointtoshoot);
    Entity* ThrowObjectToScene(Vector3 postoshoot, Vector3 pointtoshoot);
    void SoundSwingPlay();
    void AddForceToPointClicked();
    void AddForce_CartObj();
    void AddForce_DudeObj();
    void AddForce_NormalObj();
    void DeleteObject();

private:
    void carryOut(const ScenePress& tap);
    PushStrengths pushStrengths() const {
        return {PUSH_power_Up, PUSH_power_normal, PUSH_power_cart, PUSH_power_dude_multiplier};
    }

    TapWatcher taps_;
};

}  // namespace sb
