// Keeping Bullet and the entities in step: placements in before a step, out after it.
#include "platform/physics/physics_backend.h"

namespace sb {

// --- stepping ---
void PhysicsWorld::Impl::syncBeforeStep(float dt) {
    // For a kinematic body only the motion state gets the new place; Bullet reads it during the
    // step and moves the body itself.
    for (PhysicsBody* b : kinematic) {
        btRigidBody& body = *b->obj.bt;
        const Transform& t = b->comp->transform();
        b->preVelocity = btVector3(0, 0, 0);
        // Its triggers followed it after the last step: the next one must look at them.
        b->triggersMoved = b->movedThisStep && !b->triggers.empty();
        // Cleared only after triggersMoved has taken over the last step's value.
        b->movedThisStep = false;
        if (t.version() == b->seenVersion) continue;
        // Stored before the check below, so a bad placement is reported once and not on each step
        // until the next move.
        b->seenVersion = t.version();
        Vector3 p = t.position();
        Quaternion r = t.rotation();
        if (!p.isFinite() || !r.isFinite()) {
            Log::warning("physics: kinematic body " + nameOf(*b->comp) +
                         " was moved to a non-finite place; ignored");
            continue;
        }
        checkScale(*b);
        btTransform target = bodyWorld(*b);
        // Taken while the body still stands at its old place: 0.1 units in a step of 0.02 s give a
        // speed of 5. dt must not be zero.
        b->preVelocity = (target.getOrigin() - body.getWorldTransform().getOrigin()) / dt;
        b->obj.motion->setWorldTransform(target);
        // Bullet ignores a plain activate() on a kinematic body, so it has to be forced.
        body.activate(true);
        b->movedThisStep = true;
    }
    for (PhysicsBody* b : dynamic) {
        btRigidBody& body = *b->obj.bt;
        const Transform& t = b->comp->transform();
        // writeBack stores the version after its own move, so a difference here means something
        // else changed the transform.
        if (t.version() != b->seenVersion) {
            b->seenVersion = t.version();
            if (!t.position().isFinite() || !t.rotation().isFinite()) {
                Log::warning("physics: body " + nameOf(*b->comp) +
                             " was moved to a non-finite place; ignored");
            } else {
                // Moved by the game: teleport.
                checkScale(*b);
                btTransform target = bodyWorld(*b);
                body.setWorldTransform(target);
                body.setInterpolationWorldTransform(target);
                b->obj.motion->setWorldTransform(target);
                wake(*b);
            }
        }
        b->preVelocity = body.isActive() ? body.getLinearVelocity() : btVector3(0, 0, 0);
    }
    for (PhysicsCollider* c : movable) {
        // Followers are placed from their body in writeBack.
        if (c->follows) continue;
        const Transform& t = c->comp->transform();
        if (t.version() == c->seenVersion) continue;
        c->seenVersion = t.version();
        // The scale is part of the shape, so moving the object is not enough. The rebuild also
        // sets its new place.
        if (!(t.lossyScale() == c->builtScale)) {
            markCollider(c);
            continue;
        }
        if (!t.position().isFinite() || !t.rotation().isFinite()) continue;
        c->own.bt->setWorldTransform(colliderWorld(*c->comp));
        // Bullet refreshes only the boxes of active objects here, so a moved static one would
        // still be found at its old place.
        world.updateSingleAabb(c->own.bt.get());
        broadphaseStale = true;
    }
}

// Child colliders moved or rescaled relative to their body: rebuild the body's shape.
void PhysicsWorld::Impl::checkScale(PhysicsBody& b) {
    // This only marks the colliders; their shapes are rebuilt when the pending records are next
    // processed.
    for (PhysicsCollider* c : b.obj.parts)
        if (!(c->comp->transform().lossyScale() == c->builtScale)) markCollider(c);
    for (PhysicsCollider* c : b.triggers)
        if (!(c->comp->transform().lossyScale() == c->builtScale)) markCollider(c);
}

void PhysicsWorld::Impl::writeBack(float dt) {
    awake.clear();
    for (PhysicsBody* b : dynamic) {
        btRigidBody& body = *b->obj.bt;
        bool active = body.isActive();
        // Bullet put its island to sleep in this step.
        if (!active && !b->sleeper) putToSleep(*b);
        // A body that has just fallen asleep is written back once more, so the entity gets its
        // final pose; after that it is skipped.
        if (!active && !b->wasActive) continue;
        b->wasActive = active;
        const btTransform& t = body.getWorldTransform();
        const btVector3& o = t.getOrigin();
        if (!finite(o) || !finite(body.getLinearVelocity()) || !finite(body.getAngularVelocity()) ||
            std::fabs(o.x()) > kWorldLimit || std::fabs(o.y()) > kWorldLimit ||
            std::fabs(o.z()) > kWorldLimit) {
            Log::error("physics: body " + nameOf(*b->comp) +
                       " went non-finite or too far away; removed from the simulation");
            // With frozen set, processBody takes the body out and does not add it again. The
            // entity keeps its last good pose, as the write below is skipped.
            b->frozen = true;
            markBody(b);
            continue;
        }
        Quaternion r = sbq(t.getRotation());
        // Bullet's origin is the centre of mass, not the entity's own. With com (0, 1, 0), no
        // rotation and Bullet at height 5, the entity goes to height 4.
        Vector3 p = sbv(o) - r * b->com;
        Transform& tr = b->comp->transform();
        tr.setPositionAndRotation(p, r);
        // Without this the next syncBeforeStep would take our own write for a teleport and wake
        // the body.
        b->seenVersion = tr.version();
        // Moving the body also changes its child transforms, so their versions are brought up to
        // date too.
        for (PhysicsCollider* c : b->obj.parts)
            c->seenVersion = c->comp->transform().version();
        for (PhysicsCollider* c : b->triggers) {
            // bodyPos is measured from the entity's origin, so com is taken off to suit Bullet's
            // frame.
            c->own.bt->setWorldTransform(t * makeTransform(c->bodyPos - b->com, c->bodyRot));
            c->seenVersion = c->comp->transform().version();
        }
        if (!active) continue;
        if (stillLongEnough(*b, dt)) {
            putToSleep(*b);
            b->wasActive = false;
            // Its joint group goes with it.
            for (PhysicsBody* other : jointGroup)
                putToSleep(*other);
        } else {
            awake.push_back(b);
        }
    }
    // Limbs put to sleep with a later one of their group.
    std::erase_if(awake, [](const PhysicsBody* b) { return b->sleeper; });
    // Done after the step, when the kinematic bodies have reached their targets, so the triggers
    // land where the bodies now are.
    for (PhysicsBody* b : kinematic)
        for (PhysicsCollider* c : b->triggers)
            c->own.bt->setWorldTransform(b->obj.bt->getWorldTransform() *
                                         makeTransform(c->bodyPos - b->com, c->bodyRot));
}

}  // namespace sb
