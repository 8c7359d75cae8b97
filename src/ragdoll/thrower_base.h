#pragma once

#include "platform/core/math.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/scene/template.h"

namespace sb {

class RigidBody;

// What the scripted throwers of a staged scene share: a marker that, at its creation step or
// after a delay, brings something into the scene at its own place and flings a body towards
// a target marker with a spin about the vertical. Each thrower differs in what it brings in
// and which body it flings; this base is no component of its own.
class ThrowerBase : public Component {
public:
    Ref<Entity> pointToThrow;
    bool applyForce = false;
    bool applyRotation = false;
    bool useSpawnerRotation = true;
    bool spawnAfterSeconds = false;
    float timeBeforeSpawn = 3.0f;
    float throwForce = 2.0f;
    float torqueForce = 2.0f;
    Quaternion spawnerRot = Quaternion::identity();
    bool NOTspawned = true;

    // Creation step: the thrower's heading is taken, then the member's own lookups, then an
    // immediate throw unless it waits.
    void start() override;
    // While it waits: the countdown, the throw when it runs out, and the wait's log lines
    // for the members that write them.
    void update() override;

protected:
    // A member's own work at the creation step, before any immediate throw.
    virtual void findBodyToThrow() {}
    virtual void throwOnce() = 0;
    virtual bool logsItsWait() const { return true; }

    template <class T>
    static void reflectTarget(TypeBuilder<T>& b) {
        b.field("pointToThrow", static_cast<Ref<Entity> T::*>(&ThrowerBase::pointToThrow));
    }
    template <class T>
    static void reflectThrow(TypeBuilder<T>& b) {
        b.field("applyForce", static_cast<bool T::*>(&ThrowerBase::applyForce))
            .field("applyRotation", static_cast<bool T::*>(&ThrowerBase::applyRotation))
            .field("useSpawnerRotation", static_cast<bool T::*>(&ThrowerBase::useSpawnerRotation))
            .field("spawnAfterSeconds", static_cast<bool T::*>(&ThrowerBase::spawnAfterSeconds))
            .field("timeBeforeSpawn", static_cast<float T::*>(&ThrowerBase::timeBeforeSpawn))
            .field("throwForce", static_cast<float T::*>(&ThrowerBase::throwForce))
            .field("torqueForce", static_cast<float T::*>(&ThrowerBase::torqueForce))
            .field("spawnerRot", static_cast<Quaternion T::*>(&ThrowerBase::spawnerRot))
            .field("NOTspawned", static_cast<bool T::*>(&ThrowerBase::NOTspawned));
    }

    // A copy of `what` at the thrower's place (turned as the thrower when asked to).
    Entity* createHere(const Asset<Template>& what);
    // The velocity towards the target and the spin, as asked; a missing body is reported.
    void push(RigidBody* body);
};

}  // namespace sb
