// Ray picks and sphere overlaps.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "platform/core/layers.h"
#include "platform/physics/physics_backend.h"

namespace sb {

namespace {

// Shared last filter for ray and sphere queries, run per collider once its object is known to be
// hit. A null, dead or not live collider is refused before its component is touched. The layer
// test comes last: the layer's bit must be set in the mask, so a mask of 0 accepts nothing.
bool acceptCollider(PhysicsCollider* c, unsigned mask, bool triggers) {
    if (!c || c->dead || !c->live) return false;
    if (!triggers && c->comp->isTrigger()) return false;
    return (mask & Layers::mask(c->comp->entity().layer())) != 0;
}

RaycastHit makeHit(PhysicsCollider* c, Vector3 point, Vector3 normal, float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = c->comp;
    h.entity = &c->comp->entity();
    h.rigidbody = h.entity->getComponent<RigidBody>();
    return h;
}

// Bullet asks needsCollision for each object the ray's broadphase walk meets, then calls
// addSingleResult for the hits of those let through. castRay must fill the plain fields first,
// since entersBefore divides by length.
struct RayCollector : btCollisionWorld::RayResultCallback {
    unsigned mask;
    bool triggers;
    bool closestOnly;
    uint64_t skipMadeInFrame = 0;  // bodies that came in this frame, when not 0
    btVector3 from, to;
    float length;
    std::vector<std::pair<float, RaycastHit>> hits;
    // Parallel to hits: serials[i] belongs to the collider of hits[i], so both must grow together.
    std::vector<uint32_t> serials;

    // Replaces Bullet's own group and mask filter. Layers are not tested here because one object
    // may hold several colliders; addSingleResult checks the one actually hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* p = static_cast<PhysicsObject*>(o->getUserPointer());
        if (!p || p->parts.empty()) return false;
        // Only the body's main object is skipped. Another object that merely points to the same
        // body fails the address comparison and stays hittable.
        if (skipMadeInFrame && p->body && &p->body->obj == p &&
            p->body->placedInFrame == skipMadeInFrame)
            return false;
        // The exact cast is costly, and a pile along the ray holds many bodies: one whose
        // box the ray enters only beyond the nearest hit so far cannot be nearer.
        return !closestOnly || hits.empty() || entersBefore(*o, m_closestHitFraction);
    }
    // Whether the ray may reach the object's box (margin included) by `fraction`, with a
    // centimetre of slack: a hit on the box's very face must never be skipped.
    bool entersBefore(const btCollisionObject& o, float fraction) const {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        btVector3 d = to - from;
        // Starting at 0 makes a ray that begins inside the box enter at once. The largest per-axis
        // entry wins: from x 0 to 10 against a box spanning 4 to 6, t0 is 0.4 and t1 0.6, so enter
        // is 0.4, and a hit already found at 0.3 rules the box out.
        float enter = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            // An axis the ray hardly moves along would divide by almost zero. Leaving it out can
            // only make the entry earlier, so at worst an exact cast is run for nothing.
            if (std::fabs(d[axis]) < 1e-12f) continue;
            float t0 = (lo[axis] - from[axis]) / d[axis], t1 = (hi[axis] - from[axis]) / d[axis];
            enter = std::max(enter, std::min(t0, t1));
        }
        constexpr float kSlackMetres = 0.01f;
        // Fractions run along the whole ray, so the slack is divided by its length: on a 10 m ray
        // a centimetre is 0.001.
        return enter <= fraction + kSlackMetres / length;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        auto* p = static_cast<PhysicsObject*>(r.m_collisionObject->getUserPointer());
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsCollider* c = p->part(child);
        // Returning the fraction unchanged keeps a refused collider from hiding what lies behind
        // it.
        if (!acceptCollider(c, mask, triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        float f = r.m_hitFraction;
        Vector3 point = sbv(from.lerp(to, f));
        RaycastHit hit = makeHit(c, point, sbv(n.normalized()), f * length);
        // One hit per collider: a mesh reports every triangle it crosses.
        for (size_t i = 0; i < hits.size(); ++i)
            if (serials[i] == c->serial) {
                if (f < hits[i].first) hits[i] = {f, hit};
                return closestOnly ? std::min(m_closestHitFraction, f) : m_closestHitFraction;
            }
        hits.push_back({f, hit});
        serials.push_back(c->serial);
        // Shortening the fraction lets Bullet drop farther candidates. For raycastAll it must stay
        // at its initial 1, or colliders behind the first would be lost.
        if (closestOnly) m_closestHitFraction = std::min(m_closestHitFraction, f);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

}  // namespace

// NaN needs its own test because it passes the comparison with 0. An infinite distance is allowed,
// as castRay caps it. The direction must be longer than about 1e-6 to be normalized.
static bool validRay(const Ray& ray, float maxDistance) {
    if (!ray.origin.isFinite() || !ray.direction.isFinite() || std::isnan(maxDistance) ||
        maxDistance <= 0.0f)
        return false;
    return ray.direction.sqrMagnitude() > 1e-12f;
}

namespace {

// Casts a valid ray through the world, collecting one hit per collider.
void castRay(btCollisionWorld& world, const Ray& ray, float maxDistance, unsigned mask,
             bool triggers, bool closestOnly, RayCollector& cb) {
    // The end point must be finite, and cb.length takes this capped value so that fraction times
    // length gives metres.
    float dist = std::min(maxDistance, 2.0f * kWorldLimit);
    cb.mask = mask;
    cb.triggers = triggers;
    cb.closestOnly = closestOnly;
    cb.from = bt(ray.origin);
    cb.to = bt(ray.origin + ray.direction.normalized() * dist);
    cb.length = dist;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world.rayTest(cb.from, cb.to, cb);
}

}  // namespace

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, unsigned mask,
                                                 bool triggers) {
    if (!validRay(ray, maxDistance)) return {};
    impl_->flushForQuery();
    RayCollector cb;
    castRay(impl_->world, ray, maxDistance, mask, triggers, false, cb);
    // Keyed by fraction, then serial, so ties do not depend on the order Bullet reports them:
    // (0.2, 7), (0.2, 3), (0.1, 9) come out as serials 9, 3, 7.
    std::vector<std::pair<std::pair<float, uint32_t>, RaycastHit>> sorted;
    for (size_t i = 0; i < cb.hits.size(); ++i)
        sorted.push_back({{cb.hits[i].first, cb.serials[i]}, cb.hits[i].second});
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RaycastHit> out;
    for (auto& s : sorted)
        out.push_back(s.second);
    return out;
}

// Leaves hit untouched when it returns false.
bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, unsigned mask,
                           bool triggers, bool shownOnly) {
    if (!validRay(ray, maxDistance)) return false;
    impl_->flushForQuery();
    RayCollector cb;
    cb.skipMadeInFrame = shownOnly ? impl_->frame : 0;
    castRay(impl_->world, ray, maxDistance, mask, triggers, true, cb);
    if (cb.hits.empty()) return false;
    // Even a closest-only cast can hold several hits, since one found early stays in the list when
    // a nearer one follows. Equal fractions go to the lower serial.
    size_t best = 0;
    for (size_t i = 1; i < cb.hits.size(); ++i)
        if (cb.hits[i].first < cb.hits[best].first ||
            (cb.hits[i].first == cb.hits[best].first && cb.serials[i] < cb.serials[best]))
            best = i;
    hit = cb.hits[best].second;
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vector3 center, float radius, unsigned mask,
                                                   bool triggers) {
    if (!center.isFinite() || !std::isfinite(radius) || radius < 0.0f) return {};
    impl_->flushForQuery();
    // A radius of 0 is accepted and becomes a tenth of a millimetre, making the query a point
    // test.
    btSphereShape sphere(std::max(radius, 1.0e-4f));
    // The probe is never added to the world; contactTest only borrows it and the sphere, both of
    // which outlive the call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    struct Cb : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        unsigned mask;
        bool triggers;
        std::vector<PhysicsCollider*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* p = static_cast<PhysicsObject*>(o->getUserPointer());
            return p && !p->parts.empty();
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int i0, const btCollisionObjectWrapper* w1, int, int i1) override {
            // Near pairs are reported too: only touching points count.
            if (cp.getDistance() > 0.0f) return 0;
            // The probe may arrive on either side of the pair, so the other side supplies both the
            // object and the part index.
            bool first = w0->getCollisionObject() == probe;
            const btCollisionObject* o =
                first ? w1->getCollisionObject() : w0->getCollisionObject();
            int index = first ? i1 : i0;
            auto* p = static_cast<PhysicsObject*>(o->getUserPointer());
            PhysicsCollider* c = p ? p->part(index) : nullptr;
            if (!acceptCollider(c, mask, triggers)) return 0;
            // One collider can touch the sphere at several points but is listed once.
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.mask = mask;
    cb.triggers = triggers;
    impl_->world.contactTest(&probe, cb);
    // Serial order makes the result independent of the order contacts were found in.
    std::sort(
        cb.found.begin(), cb.found.end(),
        [](const PhysicsCollider* a, const PhysicsCollider* b) { return a->serial < b->serial; });
    std::vector<Collider*> out;
    for (PhysicsCollider* c : cb.found)
        out.push_back(c->comp);
    return out;
}

}  // namespace sb
