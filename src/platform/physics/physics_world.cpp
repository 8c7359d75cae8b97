// The physics module of a World: the step, the counts and the backend side of the components.
#include "platform/physics/physics_world.h"

#include <cstring>

#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_threads.h"
#include "platform/scene/world.h"

namespace sb {

PhysicsWorld::PhysicsWorld(int threads) : impl_(std::make_unique<Impl>(threads)) {}
// Defined here because the header only declares Impl, and unique_ptr needs the whole type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(const World& world) {
    return world.module<PhysicsWorld>();
}

Vector3 PhysicsWorld::gravity() const {
    return sbv(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(Vector3 g) {
    // Refused before anything is touched, so the old gravity stays in force.
    if (!g.isFinite()) {
        Log::warning("physics: non-finite gravity ignored");
        return;
    }
    impl_->world.setGravity(bt(g));
    // Bullet's world passes a new gravity on only to active bodies it already holds; this loop
    // also reaches sleeping ones and those not yet added.
    for (auto& b : impl_->bodies)
        if (b->comp->useGravity_) {
            // Awake first: a sleeping body has no mass to weigh the new gravity with.
            impl_->wake(*b);
            b->obj.bt->setGravity(bt(g));
        }
}

void PhysicsWorld::flush() {
    impl_->flush();
}

void PhysicsWorld::fixedStep(World&, float dt) {
    Impl& m = *impl_;
    m.stepDt = dt;
    m.flush();
    m.syncBeforeStep(dt);
    // Takes in whatever the sync above marked, so the step does not run on outdated shapes or
    // bodies.
    m.flush();
    // A world where every body sleeps has nothing to step: Bullet would still walk every
    // pair and rebuild every island, most of a settled heap's step.
    bool quiet = !m.needsStep();
    if (quiet) {
        m.quietStep();
    } else {
        m.settleHeaps();
        // Bullet keeps these as process globals: another Bullet user in the process (a
        // second world, a tool) may have set its own since the last step.
        m.configureResting();
        if (m.bullet.threads > 1) usePhysicsThreads(m.bullet.threads);
        // With zero substeps allowed Bullet makes one step of exactly dt and keeps no remainder: a
        // dt of 0.02 is one step of 0.02, not slices of 1/60.
        m.world.stepSimulation(dt, 0, dt);
        m.broadphaseStale = false;
        m.noteSnappedJoints();
    }
    m.writeBack(dt);
    m.watchLeftBehind();
    std::vector<PendingEvent> events;
    m.findContacts(events, quiet);
    // After the reports: they read manifolds these pairs hold.
    if (m.anyFellAsleep) {
        m.anyFellAsleep = false;
        m.pairCache.removeFixedPairs(&m.dispatcher);
    }
    // Delivered last from a local list: the step's own walks are over, so what a receiver changes
    // cannot disturb them.
    for (const PendingEvent& ev : events)
        Impl::deliver(ev);
}

void PhysicsWorld::endFrame(World&) {
    impl_->flush();
    ++impl_->frame;
}

void PhysicsWorld::sceneUnloading(World&) {
    impl_->flush();
}

int PhysicsWorld::threads() const {
    return impl_->bullet.threads;
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->dynamic.size() + impl_->kinematic.size());
}

int PhysicsWorld::dynamicBodyCount() const {
    return static_cast<int>(impl_->dynamic.size());
}

uint64_t PhysicsWorld::bodyListVersion() const {
    return impl_->listsVersion;
}

// Looks at dynamic bodies only, so a kinematic one counts in bodyCount() but not here. A body that
// merely wants to sleep is still active to Bullet and is counted.
int PhysicsWorld::awakeBodyCount() const {
    int n = 0;
    for (PhysicsBody* b : impl_->dynamic)
        if (b->obj.bt->isActive()) ++n;
    return n;
}

// Feeds 13 floats per body (three each for origin, linear and angular velocity, four for rotation)
// into an xor-and-multiply hash. The order of the body list matters, so equal runs must also have
// made their bodies in the same order.
uint64_t PhysicsWorld::stateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        uint32_t bits;
        // The raw bits are hashed, not the value: the smallest rounding difference shows, and 0.0
        // and -0.0 differ.
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (auto& b : impl_->bodies) {
        if (!b->obj.inWorld) continue;
        const btRigidBody& r = *b->obj.bt;
        const btTransform& t = r.getWorldTransform();
        for (int i = 0; i < 3; ++i) {
            mix(t.getOrigin()[i]);
            mix(r.getLinearVelocity()[i]);
            mix(r.getAngularVelocity()[i]);
        }
        btQuaternion q = t.getRotation();
        mix(q.x());
        mix(q.y());
        mix(q.z());
        mix(q.w());
    }
    return h;
}

// --- backend side of the components ---

PhysicsBody* PhysicsWorld::createBody(RigidBody& rb) {
    auto b = std::make_unique<PhysicsBody>();
    b->comp = &rb;
    b->obj.motion = std::make_unique<btDefaultMotionState>();
    // Bullet takes a mass of zero for a static body, so a mass_ of 0 becomes 0.0001 here. The
    // shape is still null.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, 1.0e-4f), b->obj.motion.get(),
                                                  nullptr);
    Impl::restingThresholds(info);
    b->obj.bt = std::make_unique<btRigidBody>(info);
    // Bullet keeps this bare address. The list holds bodies by unique_ptr, so it stays valid when
    // the vector grows.
    b->obj.bt->setUserPointer(&b->obj);
    b->obj.body = b.get();
    PhysicsBody* raw = b.get();
    impl_->bodies.push_back(std::move(b));
    return raw;
}

// Only a real change marks anything. The colliders below the entity are marked too, since the body
// they belong to may now be another.
void PhysicsWorld::setBodyLive(PhysicsBody* b, bool live) {
    if (!b || b->live == live) return;
    b->live = live;
    impl_->markBody(b);
    impl_->markSubtreeColliders(b->comp->entity());
}

// The body is only marked dead here and stays in the list for a later flush to remove. The flags
// are set directly because setBodyLive() would return early for a body that is already off,
// leaving it unmarked.
void PhysicsWorld::destroyBody(PhysicsBody* b) {
    if (!b) return;
    b->live = false;
    b->dead = true;
    impl_->anyDead = true;
    impl_->markBody(b);
    impl_->markSubtreeColliders(b->comp->entity());
    // Nothing may reach the component from here on.
    for (PhysicsCollider* c : b->obj.parts)
        c->owner = nullptr;
    for (PhysicsCollider* c : b->triggers)
        c->follows = nullptr;
    b->obj.parts.clear();
    b->triggers.clear();
}

PhysicsCollider* PhysicsWorld::createCollider(Collider& c) {
    auto r = std::make_unique<PhysicsCollider>();
    r->comp = &c;
    r->serial = impl_->nextSerial++;
    r->initialScale = c.transform().lossyScale();
    r->own.body = nullptr;
    PhysicsCollider* raw = r.get();
    impl_->colliders.push_back(std::move(r));
    return raw;
}

void PhysicsWorld::setColliderLive(PhysicsCollider* c, bool live) {
    if (!c || c->live == live) return;
    c->live = live;
    impl_->markCollider(c);
}

void PhysicsWorld::colliderChanged(PhysicsCollider* c) {
    if (c) impl_->markCollider(c);
}

// Marks even a collider that was never live, so that its record is still cleaned up; the record
// itself stays valid until then.
void PhysicsWorld::destroyCollider(PhysicsCollider* c) {
    if (!c) return;
    c->live = false;
    c->dead = true;
    impl_->anyDead = true;
    impl_->markCollider(c);
}

// Nothing is marked yet: the joint waits in the list until setJointLive() or jointChanged() marks
// it.
PhysicsJoint* PhysicsWorld::createJoint(Joint& j) {
    auto r = std::make_unique<PhysicsJoint>();
    r->comp = &j;
    PhysicsJoint* raw = r.get();
    impl_->joints.push_back(std::move(r));
    return raw;
}

void PhysicsWorld::setJointLive(PhysicsJoint* j, bool live) {
    if (!j || j->live == live) return;
    j->live = live;
    impl_->markJoint(j);
}

void PhysicsWorld::jointChanged(PhysicsJoint* j) {
    if (!j) return;
    // Makes the joint's frames be worked out afresh. setJointLive() leaves this flag alone, so
    // switching a joint off and on does not discard them.
    j->framesKnown = false;
    impl_->markJoint(j);
}

void PhysicsWorld::destroyJoint(PhysicsJoint* j) {
    if (!j) return;
    j->live = false;
    j->dead = true;
    impl_->anyDead = true;
    impl_->markJoint(j);
}

}  // namespace sb
