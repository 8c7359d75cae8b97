// Contact and trigger reports: touching pairs found after each step, diffed against the
// pairs of the step before, and delivered to the components of both sides.
#include "platform/physics/physics_backend.h"

#include <LinearMath/btThreads.h>

#include <algorithm>

namespace sb {

namespace {

// How long a near pair remembers an approach: a fast body is slowed over one or two steps
// before it touches; a body lingering near longer than this is not on its way in.
constexpr uint64_t kApproachMemorySteps = 5;
// Fewer manifolds (awake bodies) than this are walked (expired) on this thread alone: the
// look ahead on every thread would cost more than it saves.
constexpr int kScannedWalkLeast = 256;
constexpr size_t kScreenedExpiryLeast = 256;
constexpr int kScanGrain = 64;

}  // namespace

// New touching pairs since the last step become events, in the order the manifolds list them.
void PhysicsWorld::Impl::findContacts(std::vector<PendingEvent>& events, bool quiet) {
    ++stamp;
    // Only a moving side makes a pair worth looking at; in a sleeping world none is.
    bool anyMoving = !quiet && (!awake.empty() || !kinematic.empty() || !followers.empty());
    // The manifolds gathered in the step are all that can hold a moving side, unless a body
    // woke after they were gathered.
    bool gathered = wakesAtGathering == wakes;
    wakesAtGathering = ~0ull;
    int n = !anyMoving ? 0
            : gathered ? static_cast<int>(movingManifolds.size())
                       : dispatcher.getNumManifolds();
    auto manifold = [&](int i) {
        return gathered ? movingManifolds[i] : dispatcher.getManifoldByIndexInternal(i);
    };
    // On more threads the walk is looked ahead on all of them, and this one only writes what
    // the look found. A body woken by a report may change what the rest of the walk sees: from
    // there on, every manifold is looked at here again.
    bool scanned = bullet.threads > 1 && n >= kScannedWalkLeast;
    if (scanned) scanManifolds(n, gathered);
    uint64_t wakesBefore = wakes;
    for (int i = 0; i < n; ++i) {
        // Visiting a manifold the look stamped again only writes the same stamps.
        if (scanned && wakes == wakesBefore && contactScans[i] != ContactScan::kVisit) continue;
        reportManifold(manifold(i), events);
    }
    expirePairs(quiet);
}

void PhysicsWorld::Impl::reportManifold(btPersistentManifold* m,
                                        std::vector<PendingEvent>& events) {
    int np = m->getNumContacts();
    if (np == 0) return;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!moving(o0) && !moving(o1)) return;
    PhysicsObject* p0 = objectOf(o0);
    PhysicsObject* p1 = objectOf(o1);
    if (!p0 || !p1) return;
    noteHeap(o0, p0, o1, p1, m);
    bool perPoint = p0->compound || p1->compound;
    for (int k = 0; k < np; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        PhysicsCollider* c0 = p0->part(pt.m_index0);
        PhysicsCollider* c1 = p1->part(pt.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        if (!perPoint) {
            // One pair for the whole manifold: any point touching is enough.
            float best = pt.getDistance();
            for (int q = 1; q < np; ++q)
                best = std::min(best, m->getContactPoint(q).getDistance());
            visitPair(c0, c1, best, m, -1, events);
            return;
        }
        visitPair(c0, c1, pt.getDistance(), m, k, events);
    }
}

void PhysicsWorld::Impl::scanManifolds(int n, bool gathered) {
    contactScans.resize(n);
    struct Loop : btIParallelForBody {
        PhysicsWorld::Impl* impl;
        bool gathered;
        void forLoop(int begin, int end) const override {
            for (int i = begin; i < end; ++i) {
                const btPersistentManifold* m =
                    gathered ? impl->movingManifolds[i]
                             : impl->dispatcher.getManifoldByIndexInternal(i);
                impl->contactScans[i] = impl->scanManifold(*m);
            }
        }
    } loop;
    loop.impl = this;
    loop.gathered = gathered;
    btParallelFor(0, n, kScanGrain, loop);
}

// What reportManifold would do: nothing, only stamps (every pair in it was touching
// already), written here, or more (a pair begins, comes near or is new), left to the walk.
// Other threads scan other manifolds at the same time and may write the same stamps.
ContactScan PhysicsWorld::Impl::scanManifold(const btPersistentManifold& m) {
    int np = m.getNumContacts();
    const btCollisionObject* o0 = m.getBody0();
    const btCollisionObject* o1 = m.getBody1();
    PhysicsObject* p0 = objectOf(o0);
    PhysicsObject* p1 = objectOf(o1);
    if (np == 0 || (!moving(o0) && !moving(o1)) || !p0 || !p1) return ContactScan::kNothing;
    Partner* touching[MANIFOLD_CACHE_SIZE];
    int count = 0;
    bool perPoint = p0->compound || p1->compound;
    for (int k = 0; k < np; ++k) {
        const btManifoldPoint& pt = m.getContactPoint(k);
        PhysicsCollider* c0 = p0->part(pt.m_index0);
        PhysicsCollider* c1 = p1->part(pt.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        PhysicsCollider* a = c1->serial < c0->serial ? c1 : c0;
        PhysicsCollider* b = a == c0 ? c1 : c0;
        int at = partnerIndex(*a, b);
        if (at < 0 || !a->partners[at].touching) return ContactScan::kVisit;
        touching[count++] = &a->partners[at];
        if (!perPoint) break;
    }
    // Several threads may write the same stamp at once: a relaxed atomic store (the compilers'
    // builtin, as the browser toolchain's library has no std::atomic_ref).
    auto write = [this](uint64_t& field) { __atomic_store_n(&field, stamp, __ATOMIC_RELAXED); };
    if (touchAsHeap(o0, p0, o1, p1, &m)) {
        write(p0->body->touchStamp);
        write(p1->body->touchStamp);
    }
    for (int k = 0; k < count; ++k)
        write(touching[k]->stamp);
    return ContactScan::kStamped;
}

int PhysicsWorld::Impl::partnerIndex(const PhysicsCollider& a, const PhysicsCollider* b) {
    for (size_t i = 0; i < a.partners.size(); ++i)
        if (a.partners[i].other == b) return static_cast<int>(i);
    return -1;
}

void PhysicsWorld::Impl::visitPair(PhysicsCollider* c0, PhysicsCollider* c1, float distance,
                                   btPersistentManifold* m, int point,
                                   std::vector<PendingEvent>& events) {
    bool flip = c1->serial < c0->serial;
    PhysicsCollider* a = flip ? c1 : c0;
    PhysicsCollider* b = flip ? c0 : c1;
    PhysicsBody* ba = a->owner ? a->owner : a->follows;
    PhysicsBody* bb = b->owner ? b->owner : b->follows;
    Vector3 velA = ba ? sbv(ba->preVelocity) : Vector3::zero();
    Vector3 velB = bb ? sbv(bb->preVelocity) : Vector3::zero();
    int at = partnerIndex(*a, b);
    Partner* pair = at >= 0 ? &a->partners[at] : nullptr;
    if (pair && pair->touching) {
        pair->stamp = stamp;
        return;
    }
    if (!pair) {
        if (a->dead || b->dead || !a->live || !b->live) return;
        a->partners.push_back({.other = b, .stamp = stamp});
        b->partners.push_back({.other = a, .stamp = 0});
        pair = &a->partners.back();
        pair->approachStamp = stamp;
        pair->velA = velA;
        pair->velB = velB;
    }
    pair->stamp = stamp;
    // A near pair keeps the fastest approach of its last few steps: a body resting beside a
    // wall and then thrown at it reports the throw, not the rest.
    bool stale = stamp - pair->approachStamp > kApproachMemorySteps;
    if (stale || (velA - velB).sqrMagnitude() >= (pair->velA - pair->velB).sqrMagnitude()) {
        pair->approachStamp = stamp;
        pair->velA = velA;
        pair->velB = velB;
    }
    if (distance > 0.0f) return;
    pair->touching = true;
    PendingEvent ev;
    ev.trigger = a->comp->isTrigger_ || b->comp->isTrigger_;
    ev.a = a->comp;
    ev.b = b->comp;
    if (ba) ev.bodyA = ba->comp;
    if (bb) ev.bodyB = bb->comp;
    ev.velA = pair->velA;
    ev.velB = pair->velB;
    if (ev.trigger) {
        // Something entering a trigger wakes the bodies on both sides.
        if (ba) wake(*ba);
        if (bb) wake(*bb);
    } else {
        for (int k = 0; k < m->getNumContacts(); ++k) {
            if (point >= 0 && k != point) continue;
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > 0.0f) continue;
            Vector3 normal = sbv(pt.m_normalWorldOnB);
            ev.contacts.push_back(
                {sbv(pt.getPositionWorldOnB()), flip ? -normal : normal, pt.getDistance()});
        }
    }
    events.push_back(std::move(ev));
}

// A pair missed this step ends when either side moves or left the world; pairs between
// sleeping bodies stay as they were. Only colliders that could end a pair are looked at:
// those of moving objects and those whose objects changed.
void PhysicsWorld::Impl::expirePairs(bool quiet) {
    // A step Bullet skipped looked at no pair: only objects that changed can have lost one.
    if (!quiet) {
        // On more threads, the bodies whose pairs were all found again this step are picked
        // out on all of them first: expiring those would change nothing, and here only the
        // pairs of the others are looked at. Expiry only ever drops pairs, so a body with
        // none missed has none missed later in the walk either.
        bool screened = bullet.threads > 1 && awake.size() >= kScreenedExpiryLeast;
        if (screened) screenExpiry();
        for (size_t i = 0; i < awake.size(); ++i)
            if (!screened || missedPairs[i]) expireAround(*awake[i]);
        for (PhysicsBody* b : kinematic)
            expireAround(*b);
        for (PhysicsCollider* c : followers)
            expireFrom(*c);
    }
    for (PhysicsCollider* c : recheck) {
        c->recheck = false;
        expireFrom(*c);
    }
    recheck.clear();
}

void PhysicsWorld::Impl::screenExpiry() {
    missedPairs.assign(awake.size(), 0);
    struct Loop : btIParallelForBody {
        PhysicsWorld::Impl* impl;
        void forLoop(int begin, int end) const override {
            for (int i = begin; i < end; ++i)
                impl->missedPairs[i] = impl->missedAny(*impl->awake[i]);
        }
    } loop;
    loop.impl = this;
    btParallelFor(0, static_cast<int>(awake.size()), kScanGrain, loop);
}

bool PhysicsWorld::Impl::missedAny(const PhysicsBody& b) const {
    auto missed = [this](const PhysicsCollider* c) {
        for (size_t i = 0; i < c->partners.size(); ++i)
            if (pairStamp(*c, i) != stamp) return true;
        return false;
    };
    return std::any_of(b.obj.parts.begin(), b.obj.parts.end(), missed) ||
           std::any_of(b.triggers.begin(), b.triggers.end(), missed);
}

const Partner* PhysicsWorld::Impl::sharedSide(const PhysicsCollider& c, size_t i) {
    const Partner& p = c.partners[i];
    if (p.stamp != 0) return &p;
    for (const Partner& q : p.other->partners)
        if (q.other == &c) return &q;
    return nullptr;
}

uint64_t PhysicsWorld::Impl::pairStamp(const PhysicsCollider& c, size_t i) {
    const Partner* side = sharedSide(c, i);
    return side ? side->stamp : 0;
}

void PhysicsWorld::Impl::expireAround(PhysicsBody& b) {
    for (PhysicsCollider* c : b.obj.parts)
        expireFrom(*c);
    for (PhysicsCollider* c : b.triggers)
        expireFrom(*c);
}

void PhysicsWorld::Impl::dropPartner(PhysicsCollider& c, const PhysicsCollider* other) {
    for (size_t i = 0; i < c.partners.size(); ++i)
        if (c.partners[i].other == other) {
            c.partners[i] = c.partners.back();
            c.partners.pop_back();
            return;
        }
}

void PhysicsWorld::Impl::expireFrom(PhysicsCollider& c) {
    if (c.checkedStamp == stamp) return;
    c.checkedStamp = stamp;
    for (size_t i = 0; i < c.partners.size();) {
        PhysicsCollider* other = c.partners[i].other;
        if (pairStamp(c, i) == stamp) {
            ++i;
            continue;
        }
        PhysicsObject* ha = holder(&c);
        PhysicsObject* hb = holder(other);
        bool gone = !ha->inWorld || !hb->inWorld || c.dead || other->dead;
        if (!gone && !moving(ha->bt.get()) && !moving(hb->bt.get())) {
            ++i;
            continue;
        }
        if (touchingPair(c, i)) wakeLeftBehind(c, *other);
        dropPartner(*other, &c);
        c.partners[i] = c.partners.back();
        c.partners.pop_back();
    }
}

bool PhysicsWorld::Impl::touchingPair(const PhysicsCollider& c, size_t i) {
    const Partner* side = sharedSide(c, i);
    return side && side->touching;
}

// A solid contact ended because one side moved off or went: a sleeping body on the other
// side may have lost what held it up.
void PhysicsWorld::Impl::wakeLeftBehind(const PhysicsCollider& a, const PhysicsCollider& b) {
    auto solid = [](const PhysicsCollider& c) { return c.owner || c.dead || !c.comp->isTrigger_; };
    if (a.owner && a.owner->sleeper && !a.owner->dead && solid(b)) leftBy(*a.owner, b.owner);
    if (b.owner && b.owner->sleeper && !b.owner->dead && solid(a)) leftBy(*b.owner, a.owner);
}

void PhysicsWorld::Impl::unlinkPartners(PhysicsCollider& c) {
    for (size_t i = 0; i < c.partners.size(); ++i)
        if (touchingPair(c, i)) wakeLeftBehind(c, *c.partners[i].other);
    for (const Partner& p : c.partners)
        std::erase_if(p.other->partners, [&](const Partner& q) { return q.other == &c; });
    c.partners.clear();
}

void PhysicsWorld::Impl::deliver(const PendingEvent& ev) {
    auto side = [&](const Ref<Collider>& self, const Ref<RigidBody>& selfBody,
                    const Ref<Collider>& other, const Ref<RigidBody>& otherBody, Vector3 selfVel,
                    Vector3 otherVel, bool flipNormals) {
        Collider* me = self.get();
        Collider* them = other.get();
        if (!me || !them) return;
        std::vector<Ref<Component>> targets;
        for (const auto& c : me->entity().components())
            targets.push_back(c.get());
        if (RigidBody* rb = selfBody.get(); rb && &rb->entity() != &me->entity())
            for (const auto& c : rb->entity().components())
                targets.push_back(c.get());
        Collision col;
        if (!ev.trigger) {
            col.collider = them;
            col.rigidbody = otherBody.get();
            col.entity = &them->entity();
            col.relativeVelocity = otherVel - selfVel;
            col.contacts = ev.contacts;
            if (flipNormals)
                for (auto& p : col.contacts)
                    p.normal = -p.normal;
        }
        for (auto& t : targets) {
            Component* c = t.get();
            // Handlers may have switched things off or destroyed them in the meantime.
            if (!c || !other.get()) continue;
            if (ev.trigger)
                c->onTriggerEnter(*other.get());
            else {
                col.collider = other.get();
                col.rigidbody = otherBody.get();
                c->onCollisionEnter(col);
            }
        }
    };
    side(ev.a, ev.bodyA, ev.b, ev.bodyB, ev.velA, ev.velB, false);
    side(ev.b, ev.bodyB, ev.a, ev.bodyA, ev.velB, ev.velA, true);
}

}  // namespace sb
