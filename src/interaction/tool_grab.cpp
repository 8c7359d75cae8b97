#include "interaction/tool_grab.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "interaction/itemSpawner_v2.h"
#include "interaction/push_forces.h"
#include "interaction/tap_pick.h"
#include "platform/input/haptics.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/event_system.h"
#include "ragdoll/dude02_controller.h"

namespace sb {

void tool_grab::reflect(TypeBuilder<tool_grab>& t) {
    using T = tool_grab;
    t.field("armed", &T::armed)
        .field("holdSeconds", &T::holdSeconds, 0.05f, 2.0f)
        .field("springRate", &T::springRate, 1.0f, 40.0f)
        .field("maxThrowSpeed", &T::maxThrowSpeed, 0.0f, 100.0f)
        .field("throwWindow", &T::throwWindow, 0.02f, 0.5f)
        .field("pulseSeconds", &T::pulseSeconds, 0.0f, Haptics::kMaxSeconds)
        .field("pulseStrength", &T::pulseStrength, 0.0f, 1.0f)
        .operation("Arm", &T::Arm)
        .operation("Toggle", &T::Toggle);
}

namespace {

// A ragdoll is thrown whole and outlined whole: every limb of the figure the body is part of.
bool isFigure(const RigidBody& body) {
    return body.entity().compareTag("dude");
}

// The limb of a figure just gone limp nearest to where it was caught.
RigidBody* nearestLimb(const dude02_controller& doll, Vector3 point) {
    RigidBody* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Ref<RigidBody>& limb : doll.dudeParts) {
        RigidBody* rb = limb.get();
        if (!rb || rb->isKinematic()) continue;
        float d = (rb->closestPoint(point) - point).magnitude();
        if (d < bestDistance) bestDistance = d, best = rb;
    }
    return best;
}

// A still-animated figure caught by its carrying body goes limp, and the hold passes to the
// limb under the finger; anything else is held where it was caught.
RigidBody* bodyToHold(RigidBody& caught, Vector3 point) {
    Entity& root = caught.entity().root();
    dude02_controller* doll = caught.entity().getComponent<dude02_controller>();
    if (!doll) doll = root.getComponent<dude02_controller>();
    if (doll && !doll->isDestroyed() && doll->animator_WasntDeactivatedBefore) {
        doll->SwitchOff_Animator();
        return nearestLimb(*doll, point);
    }
    return caught.isKinematic() ? nullptr : &caught;
}

}  // namespace

void tool_grab::Arm(bool on) {
    armed = on;
    if (!on) letGo(false);
}

void tool_grab::start() {
    cam_ = mainCamera(scene());
}

RigidBody* tool_grab::held() const {
    return hold_ ? liveBody(hold_->body) : nullptr;
}

// Off with the interaction tool beside it (the menu's View mode), as well as when disarmed.
bool tool_grab::working() const {
    const auto* spawner = getComponent<itemSpawner_v2>();
    return armed && cam_ && (!spawner || spawner->isActiveAndEnabled());
}

void tool_grab::update() {
    const Input* input = world().module<Input>();
    if (!input || !working()) {
        presses_.clear();
        letGo(false);
        return;
    }
    watch(*input);
    double now = world().time().unscaledTime();
    for (auto it = presses_.begin(); it != presses_.end();) {
        if (now - it->since + 1e-6 < holdSeconds) {
            ++it;
            continue;
        }
        Press p = *it;
        it = presses_.erase(it);
        // One body at a time: a second finger's hold stays whatever else it was.
        if (!hold_) tryCatch(*input, p);
    }
    if (hold_) follow(*input);
}

void tool_grab::watch(const Input& input) {
    float slop = kHoldSlop * static_cast<float>(world().screenHeight());
    for (const PointerEvent& e : input.pointerEvents()) {
        bool mine = hold_ && hold_->pointerId == e.pointerId;
        if (mine) {
            if (e.kind == PointerEvent::Kind::Up) letGo(true);
            continue;
        }
        auto it = std::find_if(presses_.begin(), presses_.end(),
                               [&](const Press& p) { return p.pointerId == e.pointerId; });
        // The menu's presses, and fingers another tool holds, are never a hold of ours.
        if (e.handled || input.pointerClaimed(e.pointerId)) {
            if (it != presses_.end()) presses_.erase(it);
            continue;
        }
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                if (it != presses_.end()) presses_.erase(it);
                if (EventSystem::current(world()))
                    presses_.push_back({e.pointerId, e.position, world().time().unscaledTime()});
                break;
            case PointerEvent::Kind::Move:
                if (it != presses_.end() && (e.position - it->screenPoint).magnitude() > slop)
                    presses_.erase(it);
                break;
            case PointerEvent::Kind::Up:
                if (it != presses_.end()) presses_.erase(it);
                break;
        }
    }
}

void tool_grab::tryCatch(const Input& input, const Press& p) {
    Vector2 at;
    if (!input.pointerPosition(p.pointerId, at)) return;
    Ray ray = cam_->screenPointToRay(at);
    RaycastHit hit;
    // Trigger volumes (a pool's water, a black hole's pull) are not things to hold.
    if (!Physics::raycast(world(), ray, std::numeric_limits<float>::infinity(), hit,
                          Physics::kDefaultRaycastLayers, false))
        return;
    RigidBody* caught = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    if (!caught || !liveBody(caught)) return;
    RigidBody* body = bodyToHold(*caught, hit.point);
    if (!body) return;

    Hold h{p.pointerId, body, {}, hit.distance, hit.point, {}, 0.0f, {}, FingerTrail(throwWindow)};
    const Transform& t = body->transform();
    h.anchor = Quaternion::inverse(t.rotation()) * (hit.point - t.position());
    Entity* outlined = &body->entity();
    if (isFigure(*body)) {
        outlined = &body->entity().root();
        for (RigidBody* limb : outlined->getComponentsInChildren<RigidBody>())
            if (!limb->isKinematic()) h.figure.push_back(limb);
    } else {
        h.figure.push_back(body);
    }
    for (const Ref<RigidBody>& rb : h.figure)
        h.figureMass += rb->mass();
    h.outlined = outlined;
    if (auto* renderer = world().module<Renderer>()) renderer->addOutline(*outlined);
    h.trail.add(world().time().time(), h.target);
    body->wakeUp();
    hold_ = std::move(h);
    // From now on the finger is ours: no tap when it lifts, no camera turn while it moves.
    if (auto* in = world().module<Input>()) in->claimPointer(p.pointerId);
    pulse();
}

void tool_grab::follow(const Input& input) {
    if (!held()) {
        letGo(false);
        return;
    }
    Vector2 at;
    if (!input.pointerPosition(hold_->pointerId, at)) {
        letGo(true);
        return;
    }
    hold_->target = cam_->screenPointToRay(at).getPoint(hold_->depth);
    hold_->trail.add(world().time().time(), hold_->target);
}

void tool_grab::fixedUpdate() {
    RigidBody* body = held();
    if (!body || body->isKinematic()) return;
    const Transform& t = body->transform();
    Vector3 anchor = t.position() + t.rotation() * hold_->anchor;
    Vector3 stretch = hold_->target - anchor;
    float length = stretch.magnitude();
    if (length > kMaxStretch) stretch = stretch * (kMaxStretch / length);
    // A critically damped spring on the caught point, pulling through the centre of mass
    // (so the body keeps its turn and a long plank cannot whip round its end), with the
    // weight of the whole figure carried so nothing sags below the finger.
    float w = springRate;
    Vector3 accel = stretch * (w * w) - body->velocity() * (2.0f * w);
    Vector3 force = accel * body->mass();
    if (auto* physics = world().module<PhysicsWorld>(); physics && body->useGravity())
        force = force - physics->gravity() * hold_->figureMass;
    body->addForce(force, ForceMode::Force);
    // Spin dies away while held, so the body settles under the finger.
    body->setAngularVelocity(body->angularVelocity() * 0.9f);
    body->wakeUp();
}

void tool_grab::letGo(bool fling) {
    if (!hold_) return;
    Hold h = std::move(*hold_);
    hold_.reset();
    if (Entity* e = h.outlined.get())
        if (auto* renderer = world().module<Renderer>()) renderer->removeOutline(*e);
    if (!liveBody(h.body)) return;
    if (fling) {
        Vector3 v = h.trail.velocity(maxThrowSpeed);
        for (const Ref<RigidBody>& ref : h.figure)
            if (RigidBody* rb = liveBody(ref); rb && !rb->isKinematic()) rb->setVelocity(v);
    }
    pulse();
}

void tool_grab::pulse() {
    if (auto* haptics = world().module<Haptics>()) haptics->pulse(pulseSeconds, pulseStrength);
}

void tool_grab::onDisable() {
    presses_.clear();
    letGo(false);
}

void tool_grab::onDestroy() {
    letGo(false);
}

}  // namespace sb
