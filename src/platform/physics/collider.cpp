/*
 * Ties a collider component to its shape in the physics world: awake() creates the shape,
 * onEnable() and onDisable() switch it in and out, and onDestroy() gives it back. Property changes
 * in between go through shapeChanged(), which hands the shape to PhysicsWorld. In a world without
 * physics shape_ stays null and these calls do nothing.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

Collider::~Collider() = default;

void Collider::setTrigger(bool on) {
    // Setting the same value again must not cost a shape rebuild.
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setMaterial(float friction, float bounciness, float rollingFriction) {
    // Checked before anything is stored, so one bad value leaves the whole material as it was;
    // std::clamp would let a NaN through.
    if (!std::isfinite(friction) || !std::isfinite(bounciness) || !std::isfinite(rollingFriction)) {
        Log::warning("physics: non-finite material on \"" + entity().name() + "\" ignored");
        return;
    }
    friction_ = std::clamp(friction, 0.0f, kMaxFriction);
    bounciness_ = clamp01(bounciness);
    rollingFriction_ = std::clamp(rollingFriction, 0.0f, kMaxRollingFriction);
    shapeChanged();
}

RigidBody* Collider::attachedRigidbody() const {
    return entity().getComponentInParent<RigidBody>();
}

bool Collider::finiteSize(float v) {
    return std::isfinite(v);
}

bool Collider::warnIfBad(bool ok, const Component& c, const char* what) {
    if (!ok)
        Log::warning(std::string("physics: non-finite ") + what + " on \"" + c.entity().name() +
                     "\" ignored");
    return ok;
}

void Collider::shapeChanged() {
    // Before awake() there is no shape yet: the new value just waits in its field.
    if (!shape_) return;
    if (auto* pw = PhysicsWorld::of(world())) pw->colliderChanged(shape_);
}

void Collider::awake() {
    if (auto* pw = PhysicsWorld::of(world())) shape_ = pw->createCollider(*this);
}

void Collider::onEnable() {
    if (auto* pw = PhysicsWorld::of(world())) pw->setColliderLive(shape_, true);
}

void Collider::onDisable() {
    if (auto* pw = PhysicsWorld::of(world())) pw->setColliderLive(shape_, false);
}

void Collider::onDestroy() {
    if (auto* pw = PhysicsWorld::of(world())) pw->destroyCollider(shape_);
    // Cleared so that a later setter stops at the null check in shapeChanged() and does not pass
    // on a destroyed shape.
    shape_ = nullptr;
}

}  // namespace sb
