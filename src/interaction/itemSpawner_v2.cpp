/*
 * Carries out the spawn menu's chosen action at the place tapped. A tap goes from update() or
 * HandlePress() to carryOut(), which stores its near point in posOfRaycast and its hit point in
 * pointOfRaycast, while the pick refreshes pushObj and pushNormal. ActionChoose() then branches on
 * ActionID, and actions 1 and 4 branch again on ActionID_2. The action methods read this shared
 * state instead of taking arguments, so calling one directly acts on the last tap. Created,
 * deleted and resized objects are reported to tool_undoHistory.
 */
#include "interaction/itemSpawner_v2.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_play.h"
#include "interaction/VectorHelper01.h"
#include "interaction/bomb_throw.h"
#include "interaction/catalogue_spawn.h"
#include "interaction/delete_all.h"
#include "interaction/joint_description.h"
#include "interaction/tool_joint.h"
#include "interaction/tool_undoHistory.h"
#include "platform/audio/audio_source.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/text_form.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/render_bounds.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "saves/creations.h"
#include "state/global_otherVals.h"
#include "state/obj_rates.h"

namespace sb {

void itemSpawner_v2::reflect(TypeBuilder<itemSpawner_v2>& b) {
    using T = itemSpawner_v2;
    b.field("ThrowForce", &T::ThrowForce)
        .field("PUSH_power_Up", &T::PUSH_power_Up)
        .field("PUSH_power_normal", &T::PUSH_power_normal)
        .field("PUSH_power_cart", &T::PUSH_power_cart)
        .field("PUSH_power_dude_multiplier", &T::PUSH_power_dude_multiplier)
        .field("itToSpawn_props", &T::itToSpawn_props)
        .field("itToSpawn_bombs", &T::itToSpawn_bombs)
        .field("itToSpawn_ragdolls", &T::itToSpawn_ragdolls)
        .field("itToSpawn_special", &T::itToSpawn_special)
        .field("itToSpawn_structures", &T::itToSpawn_structures)
        .field("pointOfDeletion", &T::pointOfDeletion)
        .field("RadiusOfSphere", &T::RadiusOfSphere)
        .field("ActionID", &T::ActionID)
        .field("ActionID_2", &T::ActionID_2)
        .field("ObjectID", &T::ObjectID)
        .field("RagdollMatID", &T::RagdollMatID)
        .field("pointOfRaycast", &T::pointOfRaycast)
        .field("posOfRaycast", &T::posOfRaycast)
        .field("cam", &T::cam)
        .field("pushNormal", &T::pushNormal)
        .field("pushObj", &T::pushObj)
        .field("audSource", &T::audSource)
        .field("swing", &T::swing)
        .field("changeSize_bigger", &T::changeSize_bigger)
        .field("changeSize_smaller", &T::changeSize_smaller)
        .field("Vhelper", &T::Vhelper)
        .field("spawnEffect", &T::spawnEffect)
        .operation("Apply_ActionID", &T::Apply_ActionID)
        .operation("Apply_ActionID2", &T::Apply_ActionID2)
        .operation("Apply_ObjectID", &T::Apply_ObjectID)
        .operation("Apply_RagdollMatID", &T::Apply_RagdollMatID)
        .operation("DeleteAll", &T::DeleteAll);
}

void itemSpawner_v2::Apply_RagdollMatID(int i) {
    // The old value is read from the global store, and before the store is overwritten: the undo
    // entry needs the value that was in force, which can differ from RagdollMatID if something
    // else set the global.
    int before = global_otherVals::Get_dudeMatVal();
    RagdollMatID = i;
    global_otherVals::Set_dudeMatVal(i);
    tool_undoHistory::noteMaterial(world(), before, i);
}

// Runs at once from a menu button, or on a tap as action 4 with ActionID_2 at 1. Where the tap
// landed plays no part: the sphere lies around pointOfDeletion.
void itemSpawner_v2::DeleteAll() {
    deleteAllAround(world(), pointOfDeletion.get(), RadiusOfSphere);
}

void itemSpawner_v2::start() {
    cam = mainCamera(scene());
    audSource = getComponent<AudioSource>();
}

void itemSpawner_v2::update() {
    // While the rope or weld tool is armed, the scene's taps are its own.
    if (tool_joint::armedIn(world())) {
        taps_.clear();
        return;
    }
    taps_.watch(world(), cam.get(), [this](const ScenePress& tap) { carryOut(tap); });
}

void itemSpawner_v2::onDisable() {
    taps_.clear();
}

// Does not pass through the armed check in update(), so a direct call acts even while the rope or
// weld tool is armed.
void itemSpawner_v2::HandlePress(Vector2 screenPoint) {
    if (cam) carryOut(TapWatcher::aimAt(*cam, screenPoint));
}

void itemSpawner_v2::carryOut(const ScenePress& tap) {
    if (!cam) return;
    posOfRaycast = tap.nearPoint;
    // The pick also refreshes pushNormal and pushObj, so it has to come before liveBody(pushObj)
    // below, which would otherwise see the body of the previous tap.
    pointOfRaycast = ReturnHitPosition(tap.ray);
    // The delete tool takes a rope or a weld away before the body it holds.
    bool deletes = ActionID == 4 && ActionID_2 == 2;
    // Removing a tie uses up the tap: the body stays and takes another tap to delete.
    if (deletes && tool_joint::untieAt(world(), tap, liveBody(pushObj))) return;
    ActionChoose();
}

Vector3 itemSpawner_v2::ReturnHitPosition(const Ray& ray) {
    return pickScene(world(), ray, pushNormal, pushObj);
}

void itemSpawner_v2::ActionChoose() {
    switch (ActionID) {
        case 0:
            Do_Action_0();
            break;
        case 1:
            Do_Action_1();
            break;
        case 2:
            Do_Action_2();
            break;
        case 3:
            Do_Action_3();
            break;
        case 4:
            ChooseAction4();
            break;
        case 5:
            Do_Action_5();
            break;
        case 6:
            Do_Action_6();
            break;
        default:
            break;
    }
}

// ObjectID is shared by all the catalogues, so an index that fits a long one can lie outside a
// shorter one. The result is then null, and for ragdolls the log line ends in "for action 2".
const Template* itemSpawner_v2::entryOf(const std::vector<Asset<Template>>& catalogue) const {
    return catalogueEntry(catalogue, ObjectID, "for action " + toText(ActionID));
}

Entity* itemSpawner_v2::createAtHitPoint(const std::vector<Asset<Template>>& catalogue) {
    const Template* t = entryOf(catalogue);
    return t ? spawnEntry(world(), *t, pointOfRaycast, spawnEffect) : nullptr;
}

void itemSpawner_v2::Do_Action_0() {
    createAtHitPoint(itToSpawn_props);
}

void itemSpawner_v2::Do_Action_1() {
    // Other values do nothing here, for instance a 3 left over from duplicating under action 4.
    if (ActionID_2 == 0)
        createAtHitPoint(itToSpawn_bombs);
    else if (ActionID_2 == 1)
        ThrowObjectToScene();
}

void itemSpawner_v2::Do_Action_2() {
    createAtHitPoint(itToSpawn_ragdolls);
}

void itemSpawner_v2::Do_Action_3() {
    createAtHitPoint(itToSpawn_special);
}

void itemSpawner_v2::Do_Action_4() {
    ChooseAction4();
}

void itemSpawner_v2::Do_Action_5() {
    createAtHitPoint(itToSpawn_structures);
}

void itemSpawner_v2::Do_Action_6() {
    // The helper supplies the offset and the camera the frame it is applied in. If both are
    // missing, the log names VectorHelper01.
    if (!Vhelper || !cam) {
        Log::info(std::string("itemSpawner_v2: no ") + (Vhelper ? "camera" : "VectorHelper01") +
                  " set, nothing placed");
        return;
    }
    const Template* t = entryOf(itToSpawn_bombs);
    if (!t) return;
    const Transform& view = cam->transform();
    // The offset is added in the camera's local frame and only then taken back to world space, so
    // it follows the view. A near point at local (0, 0, 0.3) with an offset of (1, 2, 0) gives
    // local (1, 2, 0.3), whichever way the camera faces.
    Vector3 local = view.inverseTransformPoint(posOfRaycast) + Vhelper->returnRandVector();
    // No effect is passed, so no puff appears. The bomb is turned towards the hit point but gets
    // no launch speed here.
    if (Entity* e = spawnEntry(world(), *t, view.transformPoint(local)))
        e->transform().lookAt(pointOfRaycast);
}

// Apart from case 1, these work on the body in pushObj and do nothing when liveBody() finds none.
void itemSpawner_v2::ChooseAction4() {
    switch (ActionID_2) {
        case 0:
            AddForceToPointClicked();
            break;
        case 1:
            DeleteAll();
            break;
        case 2:
            DeleteObject();
            break;
        case 3:
            action_duplicate();
            break;
        case 4:
            action_changeSizeOfObj(true);
            break;
        case 5:
            action_changeSizeOfObj(false);
            break;
        default:
            break;
    }
}

void itemSpawner_v2::ThrowObjectToScene() {
    // The swing is heard whether or not the catalogue holds the selected bomb.
    if (soundSwitchOn()) SoundSwingPlay();
    if (const Template* t = entryOf(itToSpawn_bombs))
        throwTowards(world(), *t, posOfRaycast, pointOfRaycast, ThrowForce);
}

void itemSpawner_v2::SoundSwingPlay() {
    playRandomIfSoundOn(audSource.get(), swing);
}

// The tag is read from the entity that carries the body, not from its root, so a ragdoll part is
// pushed as one only if the part itself is tagged "dude".
void itemSpawner_v2::AddForceToPointClicked() {
    RigidBody* body = liveBody(pushObj);
    if (!body) return;
    Entity& e = body->entity();
    if (e.compareTag("Obj_cart"))
        AddForce_CartObj();
    else if (e.compareTag("dude"))
        AddForce_DudeObj();
    else
        AddForce_NormalObj();
}

// Like the two pushes below, this checks the body again, since it can be called without
// AddForceToPointClicked().
void itemSpawner_v2::AddForce_CartObj() {
    if (RigidBody* body = liveBody(pushObj)) pushCart(*body, pushStrengths());
}

void itemSpawner_v2::AddForce_DudeObj() {
    if (RigidBody* body = liveBody(pushObj)) pushRagdollPart(*body, pushNormal, pushStrengths());
}

void itemSpawner_v2::AddForce_NormalObj() {
    if (RigidBody* body = liveBody(pushObj)) pushPlain(*body, pushNormal, pushStrengths());
}

void itemSpawner_v2::DeleteObject() {
    RigidBody* body = liveBody(pushObj);
    if (!body) return;
    // The whole tree goes, not just the tapped part: a tap on one limb removes everything under
    // the same root.
    Entity& object = body->entity().root();
    // The history has to be told while the object still exists, so this comes before destroy().
    tool_undoHistory::noteDelete(world(), {&object});
    world().destroy(&object);
}

void itemSpawner_v2::action_duplicate() {
    RigidBody* body = liveBody(pushObj);
    if (!body) return;
    obj_rates* traits = findTraitsWithRootFallback(body->entity());
    if (!traits || !traits->Can_be_duplicated) return;
    // The traits can name another object as the source. Without one, the entity that carries the
    // traits is copied, which need not be the one tapped.
    Entity* o = traits->obj_to_duplicate.get();
    Duplicate(o ? *o : traits->entity());
}

Entity* itemSpawner_v2::Duplicate(Entity& o) {
    const Transform& t = o.transform();
    // The copy keeps the rotation and stands one unit back along the world's z axis, whichever way
    // the source faces: a source at (2, 0, 5) gives a copy at (2, 0, 4).
    Entity* copy = world().instantiate(o, t.position() - Vector3(0.0f, 0.0f, 1.0f), t.rotation());
    // Copies of props count against the body budget; copied ragdolls stay.
    if (copy) BodyBudget::noteSpawned(world(), *copy);
    if (copy) Creations::noteCopy(world(), o, *copy);
    if (copy) untieCopy(*copy);
    tool_undoHistory::noteSpawn(world(), copy);
    return copy;
}

namespace {
// Tests each axis by magnitude, so a mirrored (negative) scale is judged by its size. With a
// factor of 64 and an original of 2, an axis may run from 0.03125 to 128, both ends included. A
// zero or NaN original and a scale that is not finite are refused.
bool withinBand(Vector3 scale, Vector3 original, float factor) {
    for (int i = 0; i < 3; ++i) {
        float s = std::fabs(scale[i]);
        float o = std::fabs(original[i]);
        if (!std::isfinite(s) || !(o > 0.0f) || s < o / factor || s > o * factor) return false;
    }
    return true;
}

// The first body of a tree that a move from `before` to where it is now carries through the
// map's static geometry (a collider with no body), or null.
RigidBody* bodyPushedThroughTheMap(World& world, const std::vector<RigidBody*>& bodies,
                                   const std::vector<Vector3>& before) {
    // The two lists run in parallel: before[i] is the old position of bodies[i], so they must have
    // equal length and order.
    for (size_t i = 0; i < bodies.size(); ++i) {
        Vector3 step = bodies[i]->transform().position() - before[i];
        float length = step.magnitude();
        // A body that hardly moved is skipped, which also keeps the division by `length` below
        // away from zero.
        if (!(length > 1e-4f)) continue;
        for (const RaycastHit& hit :
             Physics::raycastAll(world, {before[i], step / length}, length, Layers::kAll, false))
            if (!hit.collider->attachedRigidbody()) return bodies[i];
    }
    return nullptr;
}

// Whether scaling the object by `factor` leaves it smaller across than a player can see or
// tap. Objects that draw nothing are not held back.
bool tooSmallToTap(const Entity& object, float factor) {
    Vector3 lo, hi;
    if (!renderBounds(object, lo, hi)) return false;
    Vector3 size = hi - lo;
    // The longest side decides, so a thin rod may shrink further than a cube of the same
    // thickness. At 0.08 across, a factor of 0.5 would leave 0.04, under the 0.05 limit, and the
    // step is refused.
    float across = std::max({size.x, size.y, size.z});
    return across * std::fabs(factor) < itemSpawner_v2::kMinSizeAcross;
}
}  // namespace

void itemSpawner_v2::action_changeSizeOfObj(bool bigger) {
    RigidBody* body = liveBody(pushObj);
    if (!body) return;
    obj_rates* traits = findTraitsWithRootFallback(body->entity());
    if (!traits || !traits->Can_be_sizeChanged) return;
    Transform& t = traits->transform();
    float f =
        (bigger ? changeSize_bigger : changeSize_smaller) * traits->changeSize_scaleMultiplier;
    // Steps multiply the current scale, while the band is measured from the object's original one.
    // With a multiplier of 1 and steps of 1.5, ten steps from the original reach about 57.7 times
    // and stay inside the band; an eleventh would make about 86.5 and is refused.
    Vector3 scale = t.localScale() * f;
    // The minimum size is tested only when shrinking, so an object already below it can still be
    // enlarged. Nothing has been changed at this point, so a refusal has nothing to restore.
    if (!withinBand(scale, traits->originalScale(), kMaxScaleFactor) ||
        (!bigger && tooSmallToTap(traits->entity(), f))) {
        Log::info("resize stopped: scale " + toText(scale) + " is too far from the object's own " +
                  toText(traits->originalScale()));
        return;
    }
    // Scaling moves every body below the trait carrier about its pivot: a Tower's fallen
    // blocks, still its children, would be carried through the floor and fall for ever.
    // Such a resize is taken back.
    std::vector<RigidBody*> bodies;
    std::vector<Vector3> before;
    for (RigidBody* rb : traits->entity().getComponentsInChildren<RigidBody>()) {
        // Kinematic bodies do not fall under gravity, so they are left out of the check.
        if (rb->isKinematic()) continue;
        bodies.push_back(rb);
        before.push_back(rb->transform().position());
    }
    // Kept for two uses: taking the resize back below, and giving the undo history the state to
    // return to.
    Vector3 oldScale = t.localScale(), oldPosition = t.localPosition();
    t.setLocalScale(scale);
    // Only growing lifts the object. The lift comes before the check, so the paths tested there
    // run to the final positions.
    if (bigger) t.translate(Vector3::up() * traits->changeSize_posChange_up);
    if (RigidBody* stuck = bodyPushedThroughTheMap(world(), bodies, before)) {
        Log::info("resize stopped: it would push \"" + stuck->entity().name() +
                  "\" into the map's fixed geometry");
        // The position goes back along with the scale, because a growing step may have lifted the
        // object.
        t.setLocalScale(oldScale);
        t.setLocalPosition(oldPosition);
        return;
    }
    // Reached only by a resize that stands; refused or reverted steps leave no undo entry.
    tool_undoHistory::noteResize(world(), traits->entity(), oldScale, oldPosition);
}

}  // namespace sb
