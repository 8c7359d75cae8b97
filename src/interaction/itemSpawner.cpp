/*
 * Turns a tap on the scene into the action chosen by actionID. update() has the tap watcher call
 * carryOut(), and HandlePress() reaches it directly; carryOut() picks the scene, which refreshes
 * pushNormal and pushObj, and passes the two points on to Main_method(). The push methods read the
 * body and normal from those fields instead of taking arguments, so the pick has to run before
 * them.
 */
#include "interaction/itemSpawner.h"

#include "audio/sound_play.h"
#include "interaction/bomb_throw.h"
#include "interaction/catalogue_spawn.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/text_form.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void itemSpawner::reflect(TypeBuilder<itemSpawner>& b) {
    using T = itemSpawner;
    b.field("actionID", &T::actionID)
        .field("itemToSpawnID", &T::itemToSpawnID)
        .field("itemsToSpawn", &T::itemsToSpawn)
        .field("BombPrefab", &T::BombPrefab)
        .field("ThrowForce", &T::ThrowForce)
        .field("cam", &T::cam)
        .field("pushNormal", &T::pushNormal)
        .field("pushObj", &T::pushObj)
        .field("PUSH_power_Up", &T::PUSH_power_Up)
        .field("PUSH_power_normal", &T::PUSH_power_normal)
        .field("PUSH_power_cart", &T::PUSH_power_cart)
        .field("PUSH_power_dude_multiplier", &T::PUSH_power_dude_multiplier)
        .field("audSource", &T::audSource)
        .field("swing", &T::swing)
        .field("spawnEffect", &T::spawnEffect)
        .operation("applyActionID", &T::applyActionID)
        .operation("Apply_itemToSpawnID", &T::Apply_itemToSpawnID);
}

// Replaces any camera and audio source set through the reflected fields. The lookup happens once,
// so a later change of main camera is not followed.
void itemSpawner::start() {
    cam = mainCamera(scene());
    audSource = getComponent<AudioSource>();
}

void itemSpawner::update() {
    taps_.watch(world(), cam.get(), [this](const ScenePress& tap) { carryOut(tap); });
}

void itemSpawner::onDisable() {
    taps_.clear();
}

void itemSpawner::HandlePress(Vector2 screenPoint) {
    if (cam) carryOut(TapWatcher::aimAt(*cam, screenPoint));
}

// The two points of a press are handed straight to the action; this tool keeps neither.
void itemSpawner::carryOut(const ScenePress& tap) {
    if (!cam) return;
    Vector3 hit = ReturnHitPosition(tap.ray);
    Main_method(hit, tap.nearPoint);
}

Vector3 itemSpawner::ReturnHitPosition(const Ray& ray) {
    return pickScene(world(), ray, pushNormal, pushObj);
}

// The hit point comes first and the near point second; case 1 swaps them, because a throw starts
// at the near point. An unknown actionID does nothing, though the pick has already refreshed
// pushObj.
void itemSpawner::Main_method(Vector3 pntToShoot, Vector3 psToShoot) {
    switch (actionID) {
        case 0:
            SpawnObject(pntToShoot);
            break;
        case 1:
            ThrowObjectToScene(psToShoot, pntToShoot);
            break;
        case 2:
            AddForceToPointClicked();
            break;
        case 3:
            DeleteObject();
            break;
        default:
            break;
    }
}

Entity* itemSpawner::SpawnObject(Vector3 pointtoshoot) {
    // With three entries, an itemToSpawnID of 3 is already outside and nothing is created.
    const Template* t = catalogueEntry(itemsToSpawn, itemToSpawnID, "in itemsToSpawn");
    return t ? spawnEntry(world(), *t, pointtoshoot, spawnEffect) : nullptr;
}

Entity* itemSpawner::ThrowObjectToScene(Vector3 postoshoot, Vector3 pointtoshoot) {
    // The swing comes before the bomb check, so it is heard even when there is nothing to throw.
    if (soundSwitchOn()) SoundSwingPlay();
    if (!BombPrefab || !BombPrefab->root()) {
        Log::info("itemSpawner: no BombPrefab set, nothing thrown");
        return nullptr;
    }
    return throwTowards(world(), *BombPrefab, postoshoot, pointtoshoot, ThrowForce);
}

void itemSpawner::SoundSwingPlay() {
    playRandomIfSoundOn(audSource.get(), swing);
}

void itemSpawner::AddForceToPointClicked() {
    Log::info("Add force to point of click");
    RigidBody* body = liveBody(pushObj);
    if (!body) return;
    Entity& e = body->entity();
    if (e.compareTag("Obj_cart")) {
        AddForce_CartObj();
        Log::info("Толкнули тележку");
    } else if (e.compareTag("dude")) {
        AddForce_DudeObj();
    } else {
        AddForce_NormalObj();
    }
    Log::info(toText(pushNormal));
}

// Looks the body up again because this method is public and can be called without the check in
// AddForceToPointClicked(). A cart's push is not given pushNormal, unlike the other two.
void itemSpawner::AddForce_CartObj() {
    if (RigidBody* body = liveBody(pushObj)) pushCart(*body, pushStrengths());
}

void itemSpawner::AddForce_DudeObj() {
    if (RigidBody* body = liveBody(pushObj)) pushRagdollPart(*body, pushNormal, pushStrengths());
}

void itemSpawner::AddForce_NormalObj() {
    if (RigidBody* body = liveBody(pushObj)) pushPlain(*body, pushNormal, pushStrengths());
}

// The first-generation delete only reports the tap; the object stays in the scene.
void itemSpawner::DeleteObject() {
    Log::info("Delete object by click");
}

}  // namespace sb
