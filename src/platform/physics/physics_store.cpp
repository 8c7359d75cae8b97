// The body and collider store: records come and go, are rebuilt and brought into the
// Bullet world in one batch before a step or a query.
#include "platform/physics/physics_backend.h"

#include <algorithm>

#include "platform/core/math.h"
#include "platform/physics/capsule_collider.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

namespace sb {

namespace {

bool anyRound(const std::vector<PhysicsCollider*>& parts) {
    for (const PhysicsCollider* c : parts) {
        int type = c->shape ? c->shape->getShapeType() : -1;
        if (type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE || c->wheelAxis >= 0)
            return true;
    }
    return false;
}

// How much harder a barrel (a flat-ended capsule) or a wheel resists rolling over its ends
// or its face than about its axle: a barrel stood on end stays up leant a little, and one
// lying down stops rocking end over end at once, yet it cannot rest leaning on its rounded
// edge (that needs the whole weight at a lever of a quarter of its length). A tyre lying
// on its face or leaning on a crate's edge stops rocking the same way.
constexpr float kFlatEndRolling = 4.0f;

// The axis a collider rolls about freely, in its own frame: a flat-ended capsule's or a
// wheel's; -1 for one that rolls every way (a ball) or not at all.
int freeRollAxis(const PhysicsCollider& c) {
    auto* cap = dynamic_cast<const CapsuleCollider*>(c.comp);
    if (cap && cap->flatEnds()) return std::clamp(cap->direction(), 0, 2);  // as its shape is built
    return c.wheelAxis;
}

// Rolling resistance per body axis: a body whose one collider is a barrel or a wheel with
// its axle along one of the body's axes rolls freely only about that axis.
btVector3 rollingAnisotropy(const std::vector<PhysicsCollider*>& parts) {
    btVector3 none(1, 1, 1);
    if (parts.size() != 1) return none;
    int free = freeRollAxis(*parts[0]);
    if (free < 0) return none;
    Vector3 local = free == 0 ? Vector3{1, 0, 0} : free == 2 ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    Vector3 axis = parts[0]->bodyRot * local;
    float along[3] = {std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)};
    btVector3 out(kFlatEndRolling, kFlatEndRolling, kFlatEndRolling);
    for (int i = 0; i < 3; ++i)
        if (along[i] > 0.999f) {
            out[i] = 1.0f;
            return out;
        }
    return none;
}

}  // namespace

PhysicsWorld::Impl::Impl(int threads)
    : bullet(makeBulletWorld(threads, config, broadphase, [this] { wakePushed(); })),
      dispatcher(*bullet.dispatcher),
      world(*bullet.world) {
    configureResting();
    world.setGravity(btVector3(0, -9.81f, 0));
    // No sorting of the pair cache each step (about half of a settled heap's step): objects
    // enter and leave in a stable order, and Bullet numbers its proxies per world, so the
    // same script already gives the same run.
    // With one friction direction per contact, bodies resting on a single point creep
    // sideways and a settled heap never falls asleep.
    world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    // Sleeping bodies keep their boxes; only moving ones need new ones each step.
    world.setForceUpdateAllAabbs(false);
    pairCache.setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints)
        if (j->inWorld) world.removeConstraint(j->c.get());
    btCollisionObjectArray& objs = world.getCollisionObjectArray();
    while (objs.size() > 0)
        world.removeCollisionObject(objs[objs.size() - 1]);
}

// A body came or went: the colliders below it change owner.
void PhysicsWorld::Impl::markSubtreeColliders(Entity& root) {
    root.forEachInTree([&](Entity& e) {
        for (const auto& c : e.components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->shape_)
                markCollider(col->shape_);
    });
}

// --- objects in and out of the world ---
void PhysicsWorld::Impl::scheduleRemove(PhysicsObject& o) {
    if (o.queued) {
        std::erase(toAdd, &o);
        o.queued = false;
    }
    if (o.inWorld) {
        // The Bullet object itself: a collider rebuilt before the removal pass gets a new
        // one, and the old one must be what leaves the world.
        toRemove.push_back(o.bt.get());
        o.inWorld = false;
    }
}

void PhysicsWorld::Impl::scheduleAdd(PhysicsObject& o) {
    if (!o.queued) {
        o.queued = true;
        toAdd.push_back(&o);
    }
}

void PhysicsWorld::Impl::runRemovals() {
    if (toRemove.empty()) return;
    // Mark the proxies, drop their pairs in one walk, then remove with the per-object
    // walks switched off.
    bool batch = toRemove.size() > 1;
    if (batch) {
        for (btRigidBody* o : toRemove)
            if (auto* p = o->getBroadphaseHandle())
                p->m_collisionFilterGroup = BatchPairCache::kRemovalMark;
        pairCache.removeMarkedPairs(&dispatcher);
        pairCache.setBatching(true);
    }
    for (btRigidBody* o : toRemove)
        world.removeRigidBody(o);
    pairCache.setBatching(false);
    toRemove.clear();
    retiredShapes.clear();
    retiredMeshes.clear();
    retiredObjects.clear();
    listsDirty = true;
}

void PhysicsWorld::Impl::runAdditions() {
    for (PhysicsObject* o : toAdd) {
        o->queued = false;
        if (o->body && &o->body->obj == o && !o->body->placed) {
            o->body->placed = true;
            o->body->placedAtStamp = stamp;
            o->body->placedInFrame = frame;
            if (o->group == kGroupDynamic) liftAbovePile(*o->body);
        }
        world.addRigidBody(o->bt.get(), o->group, o->mask);
        o->inWorld = true;
    }
    if (!toAdd.empty()) listsDirty = true;
    toAdd.clear();
}

void PhysicsWorld::Impl::setupOwnObject(PhysicsCollider& c, bool trigger, PhysicsBody* follows) {
    PhysicsObject& o = c.own;
    scheduleRemove(o);
    if (o.bt) retiredObjects.push_back(std::move(o.bt));
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get());
    info.m_friction = c.comp->friction_;
    info.m_restitution = c.comp->bounciness_;
    info.m_rollingFriction = c.comp->rollingFriction_;
    info.m_spinningFriction = c.comp->rollingFriction_;
    o.bt = std::make_unique<btRigidBody>(info);
    o.bt->setUserPointer(&o);
    o.parts = {&c};
    o.round = anyRound(o.parts);
    o.body = follows;
    int flags = o.bt->getCollisionFlags();
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (follows) {
        // Moved every step with its body, so Bullet treats it as kinematic.
        flags =
            (flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT;
        o.bt->setActivationState(DISABLE_DEACTIVATION);
        o.group = kGroupBodyTrigger;
        o.mask = kMaskBodyTrigger;
    } else {
        o.group = trigger ? kGroupStaticTrigger : kGroupStatic;
        o.mask = trigger ? kMaskStaticTrigger : kMaskStatic;
    }
    o.bt->setCollisionFlags(flags);
    o.bt->setWorldTransform(follows ? bodyWorld(*follows) * makeTransform(c.bodyPos, c.bodyRot)
                                    : colliderWorld(*c.comp));
    c.seenVersion = c.comp->transform().version();
    scheduleAdd(o);
}

void PhysicsWorld::Impl::placeInBody(PhysicsCollider& c, PhysicsBody& b) {
    const Transform& bt_ = b.comp->transform();
    Quaternion inv = Quaternion::inverse(bt_.rotation());
    c.bodyPos = inv * (c.comp->transform().transformPoint(centerOf(*c.comp)) - bt_.position());
    c.bodyRot = (inv * c.comp->transform().rotation()).normalized();
}

void PhysicsWorld::Impl::processCollider(PhysicsCollider& c) {
    c.dirty = false;
    noteRecheck(&c);
    PhysicsBody* oldOwner = c.owner;
    PhysicsBody* oldFollow = c.follows;
    c.owner = nullptr;
    c.follows = nullptr;
    bool want = c.live && !c.dead;
    PhysicsBody* body = nullptr;
    if (want) {
        RigidBody* rb = c.comp->attachedRigidbody();
        body = rb ? rb->body_ : nullptr;
        // A collider of a body that is switched off stays out of the world too.
        if (rb && (!body || !body->live)) want = false;
    }
    if (oldOwner) markBody(oldOwner);
    if (oldFollow) std::erase(oldFollow->triggers, &c);
    if (!want) {
        scheduleRemove(c.own);
        return;
    }
    buildShape(c, body != nullptr && !c.comp->isTrigger_);
    if (body) placeInBody(c, *body);
    if (c.comp->isTrigger_) {
        if (body) {
            c.follows = body;
            body->triggers.push_back(&c);
        }
        setupOwnObject(c, true, body);
    } else if (body) {
        scheduleRemove(c.own);
        c.owner = body;
        markBody(body);
    } else {
        setupOwnObject(c, false, nullptr);
    }
    listsDirty = true;
}

void PhysicsWorld::Impl::collectParts(PhysicsBody& b, Entity& e,
                                      std::vector<PhysicsCollider*>& out) {
    for (const auto& comp : e.components())
        if (auto* col = dynamic_cast<Collider*>(comp.get());
            col && col->shape_ && col->shape_->owner == &b)
            out.push_back(col->shape_);
    for (Entity* child : e.children()) {
        RigidBody* own = child->getComponent<RigidBody>();
        if (own && own->body_ != &b) continue;
        collectParts(b, *child, out);
    }
}

void PhysicsWorld::Impl::applyBodySettings(PhysicsBody& b) {
    RigidBody& rb = *b.comp;
    btRigidBody& body = *b.obj.bt;
    bool kin = rb.isKinematic_;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.obj.parts.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    btCollisionShape* shape = body.getCollisionShape();
    float mass = kin ? 0.0f : std::max(rb.mass_, 1.0e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f && shape) shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    b.mass = mass;
    b.inertia = inertia;
    b.sleeper = false;
    b.calmTime = 0.0f;
    // A zero mass marks the body static; a kinematic one must not read as static.
    if (kin)
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    body.updateInertiaTensor();
    applyDamping(b);
    int f = rb.constraints_;
    using C = RigidBodyConstraints;
    body.setLinearFactor(btVector3(f & C::FreezePositionX ? 0 : 1, f & C::FreezePositionY ? 0 : 1,
                                   f & C::FreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(f & C::FreezeRotationX ? 0 : 1, f & C::FreezeRotationY ? 0 : 1,
                                    f & C::FreezeRotationZ ? 0 : 1));
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Swept tests for bodies that move more than about half their size in one step.
    float minExtent = 0.5f;
    if (shape && !b.obj.compound) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = (hi - lo) * 0.5f;
        minExtent = std::max(kMinExtent, std::min({ext.x(), ext.y(), ext.z()}));
    }
    // A body without colliders touches nothing: a swept test could find nothing to stop at.
    bool ccd =
        rb.collisionDetection_ != CollisionDetection::Discrete && !kin && !b.obj.parts.empty();
    body.setCcdMotionThreshold(ccd ? minExtent * 0.5f : 0.0f);
    body.setCcdSweptSphereRadius(ccd ? minExtent * 0.8f : 0.0f);
    if (!b.obj.parts.empty()) {
        Collider& m = *b.obj.parts.front()->comp;
        body.setFriction(m.friction_);
        body.setRestitution(m.bounciness_);
        body.setRollingFriction(m.rollingFriction_);
        body.setSpinningFriction(m.rollingFriction_);
    }
    body.setAnisotropicFriction(rollingAnisotropy(b.obj.parts),
                                btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION);
    b.obj.group = kin ? kGroupKinematic : kGroupDynamic;
    b.obj.mask = kin ? kMaskKinematic : kMaskDynamic;
    // Without a collider it touches nothing: no pairs at all, rather than pairs that only
    // cost (a thousand props fading out through a heap would pair with all of it).
    if (b.obj.parts.empty()) b.obj.mask = kMaskNothing;
    // A kinematic body left where it is falls asleep like any other: an awake one wakes
    // everything resting on it every step, and a tower on a kinematic base would creep
    // until it falls. Moving it wakes it (see syncBeforeStep).
    body.forceActivationState(ACTIVE_TAG);
}

void PhysicsWorld::Impl::processBody(PhysicsBody& b) {
    b.dirty = false;
    for (PhysicsCollider* c : b.obj.parts)
        noteRecheck(c);
    bool want = b.live && !b.dead && !b.frozen;
    scheduleRemove(b.obj);
    retire(b.obj);
    for (PhysicsJoint* j : b.joints)
        markJoint(j);
    listsDirty = true;
    if (!want) return;
    std::vector<PhysicsCollider*> parts;
    collectParts(b, b.comp->entity(), parts);
    for (PhysicsCollider* c : parts)
        placeInBody(*c, b);
    if (!b.comSet) {
        Vector3 sum;
        float total = 0.0f;
        for (PhysicsCollider* c : parts) {
            float w = std::max(c->volume, 1.0e-6f);
            sum += c->bodyPos * w;
            total += w;
        }
        b.com = total > 0.0f ? sum / total : Vector3::zero();
    }
    b.obj.parts = parts;
    b.obj.round = anyRound(parts);
    for (PhysicsCollider* c : parts)
        noteRecheck(c);
    btCollisionShape* shape = nullptr;
    bool bare = parts.size() == 1 && (parts[0]->bodyPos - b.com).sqrMagnitude() < 1e-10f &&
                std::fabs(std::fabs(parts[0]->bodyRot.w) - 1.0f) < 1e-6f;
    if (parts.empty()) {
        // No collider: it still falls, as a point that touches nothing.
        static btSphereShape point(0.05f);
        shape = &point;
    } else if (bare) {
        shape = parts[0]->shape.get();
    } else {
        b.obj.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (PhysicsCollider* c : parts)
            b.obj.compound->addChildShape(makeTransform(c->bodyPos - b.com, c->bodyRot),
                                          c->shape.get());
        shape = b.obj.compound.get();
    }
    btRigidBody& body = *b.obj.bt;
    body.setCollisionShape(shape);
    applyBodySettings(b);
    btTransform t = bodyWorld(b);
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    b.obj.motion->setWorldTransform(t);
    b.seenVersion = b.comp->transform().version();
    for (PhysicsCollider* c : parts)
        c->seenVersion = c->comp->transform().version();
    scheduleAdd(b.obj);
}

void PhysicsWorld::Impl::flush() {
    bringIntoWorld();
    if (listsDirty) rebuildLists();
}

void PhysicsWorld::Impl::flushForQuery() {
    // Freed records would leave the lists pointing at nothing.
    bool frees = anyDead;
    bringIntoWorld();
    if (listsDirty && frees) rebuildLists();
}

void PhysicsWorld::Impl::bringIntoWorld() {
    if (!hasPending() && toRemove.empty() && toAdd.empty() && !anyDead) return;
    // Colliders first (they may mark bodies), then bodies (they mark their joints).
    while (hasPending()) {
        auto cols = std::move(dirtyColliders);
        dirtyColliders.clear();
        for (PhysicsCollider* c : cols)
            processCollider(*c);
        auto bods = std::move(dirtyBodies);
        dirtyBodies.clear();
        for (PhysicsBody* b : bods)
            processBody(*b);
        if (!dirtyColliders.empty() || !dirtyBodies.empty()) continue;
        auto js = std::move(dirtyJoints);
        dirtyJoints.clear();
        // Joint constraints go before any body they hold leaves the world.
        for (PhysicsJoint* j : js)
            processJoint(*j);
    }
    runRemovals();
    runAdditions();
    for (auto& j : joints)
        if (j->pendingAdd && j->c) {
            world.addConstraint(j->c.get(), true);
            j->inWorld = true;
            j->pendingAdd = false;
            // A joint holds both sides: neither may stay asleep as a fixed anchor.
            if (j->a) wake(*j->a);
            if (j->b) wake(*j->b);
        }
    if (anyDead) freeDead();
}

void PhysicsWorld::Impl::freeDead() {
    anyDead = false;
    forgetDeadLeftBehind();
    std::erase_if(recheck, [](PhysicsCollider* c) { return c->dead; });
    std::erase_if(joints, [](const std::unique_ptr<PhysicsJoint>& j) { return j->dead; });
    std::erase_if(bodies, [](const std::unique_ptr<PhysicsBody>& b) { return b->dead; });
    std::erase_if(colliders, [this](const std::unique_ptr<PhysicsCollider>& c) {
        if (!c->dead) return false;
        unlinkPartners(*c);
        return true;
    });
    listsDirty = true;
}

void PhysicsWorld::Impl::rebuildLists() {
    listsDirty = false;
    ++listsVersion;
    dynamic.clear();
    kinematic.clear();
    movable.clear();
    followers.clear();
    awake.clear();
    for (auto& b : bodies) {
        if (!b->obj.inWorld) continue;
        (b->comp->isKinematic_ ? kinematic : dynamic).push_back(b.get());
    }
    for (auto& c : colliders)
        if (c->own.inWorld) {
            movable.push_back(c.get());
            if (c->follows) followers.push_back(c.get());
        }
}

}  // namespace sb
