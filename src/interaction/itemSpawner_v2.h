#pragma once

#include <vector>

#include "interaction/push_forces.h"
#include "interaction/tap_pick.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/camera_math.h"
#include "platform/core/math.h"
#include "platform/data/asset.h"
#include "platform/input/input.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/scene/template.h"

namespace sb {

class AudioSource;
class Camera;
class Entity;
class RigidBody;
class VectorHelper01;

// The interaction tool of a map: a press on the scene (not on the UI) is ray-picked from the
// main camera and the action chosen in the spawn menu runs there — create a catalogue entry,
// throw or place a bomb, or push, delete, duplicate or resize the tapped object.
class itemSpawner_v2 : public Component {
public:
    float ThrowForce = 500.0f;
    float PUSH_power_Up = 10.0f;
    float PUSH_power_normal = 30.0f;
    float PUSH_power_cart = 0.1f;
    float PUSH_power_dude_multiplier = 6.0f;
    std::vector<Asset<Template>> itToSpawn_props;
    std::vector<Asset<Template>> itToSpawn_bombs;
    std::vector<Asset<Template>> itToSpawn_ragdolls;
    std::vector<Asset<Template>> itToSpawn_special;
    std::vector<Asset<Template>> itToSpawn_structures;
    Ref<Entity> pointOfDeletion;
    float RadiusOfSphere = 50.0f;
    int ActionID = 0;
    // Shared by actions 1 and 4: switching between them must set it again.
    int ActionID_2 = 0;
    int ObjectID = 0;
    int RagdollMatID = 0;
    Vector3 pointOfRaycast{0.0f, 0.0f, 1.0f};
    Vector3 posOfRaycast{0.0f, 0.0f, 1.0f};
    Ref<Camera> cam;
    Vector3 pushNormal;
    Ref<RigidBody> pushObj;
    Ref<AudioSource> audSource;
    std::vector<Asset<AudioClip>> swing;
    float changeSize_bigger = 1.5f;
    float changeSize_smaller = 0.5f;
    Ref<VectorHelper01> Vhelper;
    // A puff shown where a catalogue entry appears, so a tap that spawned is seen to.
    Asset<Template> spawnEffect;

    // Resize steps stop where the scale would leave this band around the object's own scale:
    // far above it Bullet stops simulating a body, towards 0 its shape turns to NaN.
    static constexpr float kMaxScaleFactor = 64.0f;
    // Shrinking also stops before an object would measure less than this across (5 cm):
    // smaller, it can no longer be seen or tapped.
    static constexpr float kMinSizeAcross = 0.05f;

    static void reflect(TypeBuilder<itemSpawner_v2>& b);

    // --- bound to spawn-menu buttons ---
    void Apply_ActionID(int i) { ActionID = i; }
    int Get_ActionID() const { return ActionID; }
    void Apply_ActionID2(int i) { ActionID_2 = i; }
    void Apply_ObjectID(int i) { ObjectID = i; }
    void Apply_RagdollMatID(int i);
    int Get_RagdollMatID() const { return RagdollMatID; }
    void DeleteAll();

    void start() override;
    void update() override;
    void onDisable() override;

    // Handles one tap at a screen point now, as the frame tick does when a tap completes.
    void HandlePress(Vector2 screenPoint);
    Vector3 ReturnHitPosition(const Ray& ray);
    void ActionChoose();
    void Do_Action_0();
    void Do_Action_1();
    void Do_Action_2();
    void Do_Action_3();
    void Do_Action_4();
    void Do_Action_5();
    void Do_Action_6();
    void ChooseAction4();
    void ThrowObjectToScene();
    void SoundSwingPlay();

    void AddForceToPointClicked();
    void AddForce_CartObj();
    void AddForce_DudeObj();
    void AddForce_NormalObj();
    void DeleteObject();
    void action_duplicate();
    Entity* Duplicate(Entity& o);
    void action_changeSizeOfObj(bool bigger);

private:
    void carryOut(const ScenePress& tap);

    TapWatcher taps_;

    PushStrengths pushStrengths() const {
        return {PUSH_power_Up, PUSH_power_normal, PUSH_power_cart, PUSH_power_dude_multiplier};
    }
    // The catalogue entry at ObjectID, or null for an index outside it or an empty entry.
    const Template* entryOf(const std::vector<Asset<Template>>& catalogue) const;
    Entity* createAtHitPoint(const std::vector<Asset<Template>>& catalogue);
};

}  // namespace sb
