#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/scene/template.h"

namespace sb {

class AudioSource;
class Entity;

// A black hole: keeps a list of nearby draggable objects, pulls each of them towards its
// centre on every late frame tick (harder the closer they are), lets go of those that leave
// its sphere and swallows every body that enters its trigger volume.
class BlackHole : public Component {
public:
    float BH_sphere_radius = 8.0f;
    int BH_objectsToMagnet_max = 10;
    float power = 1.0f;
    Asset<Template> ps_swallow;
    Asset<AudioClip> sound_swallow;

    static void reflect(TypeBuilder<BlackHole>& b);

    void start() override;
    void lateUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void dumpState(nlohmann::json& out) const override;

    // Fills the capture list up to its size from what stands in the sphere.
    void do_ScanArea();
    // One pull; true when `e` left the sphere and was dropped from the list instead.
    bool MagnetObject(Entity& e);
    void do_delObject(const Ref<Entity>& e);
    void playEffect_swallow(const Entity& e);
    static bool Is_ObjInRange(const Entity& a, const Entity& b, float reqDist);
    static Vector3 GetDirection(const Entity& a, const Entity& b);

    const std::vector<Ref<Entity>>& capturedObjects() const { return listOfObjectsToMagnet; }

private:
    void deleteMeFromList(const Ref<Entity>& e);
    int timesListed(Entity& e) const;

    std::vector<Ref<Entity>> listOfObjectsToMagnet;
    Ref<AudioSource> audSource;
};

}  // namespace sb
