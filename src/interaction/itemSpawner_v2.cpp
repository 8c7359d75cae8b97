#include "interaction/itemSpawner_v2.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/Sound_cartPush.h"
#include "audio/sound_play.h"
#include "interaction/VectorHelper01.h"
#include "interaction/delete_all.h"
#include "interaction/undo_history.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/text_form.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/render_bounds.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/event_system.h"
#include "state/global_otherVals.h"
#include "state/obj_rates.h"
#include "state/staticSettingsHolder.h"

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
    int before = global_otherVals::Get_dudeMatVal();
    RagdollMatID = i;
    global_otherVals::Set_dudeMatVal(i);
    undo_history::noteMaterial(world(), before, i);
}

void itemSpawner_v2::DeleteAll() {
    deleteAllAround(world(), pointOfDeletion.get(), RadiusOfSphere);
}

void itemSpawner_v2::start() {
    Entity* camEntity = scene().findWithTag("MainCamera");
    cam = camEntity ? camEntity->getComponent<Camera>() : nullptr;
    audSource = getComponent<AudioSource>();
}

void itemSpawner_v2::update() {
    const Input* input = world().module<Input>();
    if (!input) return;
    for (const PointerEvent& e : input->pointerEvents())
        watchPointer(e);
}

void itemSpawner_v2::onDisable() {
    pendingTaps_.clear();
}

// A tap on the scene acts when it lifts, at the point where it went down; a press that
// travels becomes a drag of the touch field and does nothing here. Each finger is followed
// on its own, so a tap with one thumb works while the other holds the joystick.
void itemSpawner_v2::watchPointer(const PointerEvent& e) {
    auto it = std::find_if(pendingTaps_.begin(), pendingTaps_.end(),
                           [&](const PendingTap& t) { return t.pointerId == e.pointerId; });
    float slop = kTapSlop * static_cast<float>(world().screenHeight());
    bool stayed = it != pendingTaps_.end() && (e.position - it->screenPoint).magnitude() <= slop;
    switch (e.kind) {
        case PointerEvent::Kind::Down: {
            if (it != pendingTaps_.end()) pendingTaps_.erase(it);
            // Presses on the UI select a control; those belong to the menu, not to the scene.
            // Nor do presses on the menu's panels between its buttons reach the scene.
            EventSystem* ui = EventSystem::current(world());
            if (!ui || ui->currentSelectedGameObject() || !cam) return;
            if (const UiModule* layout = world().module<UiModule>();
                layout && layout->blocksScene(world(), e.position))
                return;
            pendingTaps_.push_back({e.pointerId, e.position,
                                    cam->screenToWorldPoint({e.position.x, e.position.y, 1.0f}),
                                    cam->screenPointToRay(e.position)});
            break;
        }
        case PointerEvent::Kind::Move:
            if (it != pendingTaps_.end() && !stayed) pendingTaps_.erase(it);
            break;
        case PointerEvent::Kind::Up:
            if (it == pendingTaps_.end()) return;
            PendingTap tap = *it;
            pendingTaps_.erase(it);
            if (stayed) carryOut(tap);
            break;
    }
}

void itemSpawner_v2::HandlePress(Vector2 screenPoint) {
    if (!cam) return;
    carryOut({0, screenPoint, cam->screenToWorldPoint({screenPoint.x, screenPoint.y, 1.0f}),
              cam->screenPointToRay(screenPoint)});
}

void itemSpawner_v2::carryOut(const PendingTap& tap) {
    if (!cam) return;
    posOfRaycast = tap.nearPoint;
    pointOfRaycast = ReturnHitPosition(tap.ray);
    ActionChoose();
}

Vector3 itemSpawner_v2::ReturnHitPosition(const Ray& ray) {
    RaycastHit hit;
    if (!Physics::raycast(world(), ray, std::numeric_limits<float>::infinity(), hit))
        return {0.0f, 0.0f, 1.0f};
    pushNormal = hit.normal;
    // Only a body on the hit collider's own entity counts: a press on a child collider of a
    // compound, like one on the ground, leaves no body to act on.
    pushObj = hit.rigidbody;
    return hit.point;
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

const Template* itemSpawner_v2::entryOf(const std::vector<Asset<Template>>& catalogue) const {
    if (ObjectID < 0 || ObjectID >= static_cast<int>(catalogue.size())) {
        Log::info("no catalogue entry " + toText(ObjectID) + " for action " + toText(ActionID));
        return nullptr;
    }
    const Template* t = catalogue[static_cast<size_t>(ObjectID)].get();
    return t && t->root() ? t : nullptr;
}

Entity* itemSpawner_v2::createAtHitPoint(const std::vector<Asset<Template>>& catalogue) {
    const Template* t = entryOf(catalogue);
    if (!t) return nullptr;
    Entity* e = world().instantiate(*t, pointOfRaycast, Quaternion::identity());
    if (e && spawnEffect && spawnEffect->root())
        world().instantiate(*spawnEffect, pointOfRaycast, Quaternion::identity());
    undo_history::noteSpawn(world(), e);
    return e;
}

void itemSpawner_v2::Do_Action_0() {
    createAtHitPoint(itToSpawn_props);
}

void itemSpawner_v2::Do_Action_1() {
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
    if (!Vhelper || !cam) {
        Log::info("itemSpawner_v2: no VectorHelper01 set, nothing placed");
        return;
    }
    const Template* t = entryOf(itToSpawn_bombs);
    if (!t) return;
    const Transform& view = cam->transform();
    Vector3 local = view.inverseTransformPoint(posOfRaycast) + Vhelper->returnRandVector();
    Entity* e = world().instantiate(*t, view.transformPoint(local), Quaternion::identity());
    undo_history::noteSpawn(world(), e);
    if (e) e->transform().lookAt(pointOfRaycast);
}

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
    const Template* t = entryOf(itToSpawn_bombs);
    if (!t) return;
    if (staticSettingsHolder::Get_SoundStatus()) SoundSwingPlay();
    Entity* e = world().instantiate(*t, posOfRaycast, Quaternion::identity());
    if (!e) return;
    undo_history::noteSpawn(world(), e);
    e->transform().lookAt(pointOfRaycast, Vector3::up());
    if (auto* body = e->getComponent<RigidBody>())
        body->addForce(e->transform().forward() * ThrowForce, ForceMode::VelocityChange);
}

void itemSpawner_v2::SoundSwingPlay() {
    playRandomIfSoundOn(audSource.get(), swing);
}

RigidBody* itemSpawner_v2::rememberedBody() const {
    // A body whose object was deleted earlier in this frame counts as gone already.
    RigidBody* body = pushObj.get();
    return body && !body->entity().isDestroyed() ? body : nullptr;
}

void itemSpawner_v2::AddForceToPointClicked() {
    RigidBody* body = rememberedBody();
    if (!body) return;
    Entity& e = body->entity();
    if (e.compareTag("Obj_cart"))
        AddForce_CartObj();
    else if (e.compareTag("dude"))
        AddForce_DudeObj();
    else
        AddForce_NormalObj();
}

void itemSpawner_v2::AddForce_CartObj() {
    RigidBody* body = rememberedBody();
    if (!body) return;
    float m = staticSettingsHolder::Get_PushValue_Formatted();
    // The cart rolls along its own sideways axis, wherever it was tapped.
    Vector3 d = body->transform().transformVector(Vector3::right());
    Log::info("Вектор тележки:" + toText(d));
    body->addForce(d * PUSH_power_cart * m, ForceMode::Impulse);
    if (auto* sound = body->entity().getComponent<Sound_cartPush>()) sound->Play_cartPush();
}

void itemSpawner_v2::AddForce_DudeObj() {
    RigidBody* body = rememberedBody();
    if (!body) return;
    float m = staticSettingsHolder::Get_PushValue_Formatted();
    body->addForce(Vector3::up() * PUSH_power_Up * PUSH_power_dude_multiplier * m,
                   ForceMode::Impulse);
    body->addForce(-pushNormal * PUSH_power_normal * PUSH_power_dude_multiplier * m,
                   ForceMode::Impulse);
}

void itemSpawner_v2::AddForce_NormalObj() {
    RigidBody* body = rememberedBody();
    if (!body) return;
    float m = staticSettingsHolder::Get_PushValue_Formatted();
    body->addForce(Vector3::up() * PUSH_power_Up * m, ForceMode::Impulse);
    body->addForce(-pushNormal * PUSH_power_normal * m, ForceMode::Impulse);
}

void itemSpawner_v2::DeleteObject() {
    RigidBody* body = rememberedBody();
    if (!body) return;
    Entity& object = body->entity().root();
    undo_history::noteDelete(world(), {&object});
    world().destroy(&object);
}

void itemSpawner_v2::action_duplicate() {
    RigidBody* body = rememberedBody();
    if (!body) return;
    obj_rates* traits = findTraitsWithRootFallback(body->entity());
    if (!traits || !traits->Can_be_duplicated) return;
    Entity* o = traits->obj_to_duplicate.get();
    Duplicate(o ? *o : traits->entity());
}

Entity* itemSpawner_v2::Duplicate(Entity& o) {
    const Transform& t = o.transform();
    Entity* copy = world().instantiate(o, t.position() - Vector3(0.0f, 0.0f, 1.0f), t.rotation());
    undo_history::noteSpawn(world(), copy);
    return copy;
}

namespace {
bool withinBand(Vector3 scale, Vector3 original, float factor) {
    for (int i = 0; i < 3; ++i) {
        float s = std::fabs(scale[i]);
        float o = std::fabs(original[i]);
        if (!std::isfinite(s) || !(o > 0.0f) || s < o / factor || s > o * factor) return false;
    }
    return true;
}
// Whether scaling the object by `factor` leaves it smaller across than a player can see or
// tap. Objects that draw nothing are not held back.
bool tooSmallToTap(const Entity& object, float factor) {
    Vector3 lo, hi;
    if (!renderBounds(object, lo, hi)) return false;
    Vector3 size = hi - lo;
    float across = std::max({size.x, size.y, size.z});
    return across * std::fabs(factor) < itemSpawner_v2::kMinSizeAcross;
}
}  // namespace

void itemSpawner_v2::action_changeSizeOfObj(bool bigger) {
    RigidBody* body = rememberedBody();
    if (!body) return;
    obj_rates* traits = findTraitsWithRootFallback(body->entity());
    if (!traits || !traits->Can_be_sizeChanged) return;
    Transform& t = traits->transform();
    float f =
        (bigger ? changeSize_bigger : changeSize_smaller) * traits->changeSize_scaleMultiplier;
    Vector3 scale = t.localScale() * f;
    if (!withinBand(scale, traits->originalScale(), kMaxScaleFactor) ||
        (!bigger && tooSmallToTap(traits->entity(), f))) {
        Log::info("resize stopped: scale " + toText(scale) + " is too far from the object's own " +
                  toText(traits->originalScale()));
        return;
    }
    Vector3 oldScale = t.localScale(), oldPosition = t.localPosition();
    t.setLocalScale(scale);
    if (bigger) t.translate(Vector3::up() * traits->changeSize_posChange_up);
    undo_history::noteResize(world(), traits->entity(), oldScale, oldPosition);
}

}  // namespace sb
