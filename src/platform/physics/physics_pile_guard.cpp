// The pile guard: bodies spawned into one spot overlap every body already there, and the
// pairs, manifolds and solver rows grow with the square of their count (a thousand crates in
// one place would take gigabytes). Two rules keep a spot from filling up:
// - A body made at the same moment as another one in the same place (a burst of taps in one
//   frame) would start inside it, and a thousand of them would burst apart for seconds: it
//   starts beside them instead, at the lowest free place of a heap around the spot, so a
//   burst lands as a mound that settles at once rather than a tower that falls.
// - A body spawned where too many dynamic bodies already overlap it starts on top of them,
//   so a pile grows upwards.
#include "platform/physics/physics_backend.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sb {

namespace {

constexpr int kPileLimit = 32;
constexpr float kPileGap = 0.01f;
constexpr int kMaxLayers = 256;
// How far a heap spreads around its spot, in cells of the body's footprint, and how steep
// its sides are: a place further out is taken when it is lower by more than this times the
// distance (45 degrees, about how crates tipped out of a box lie).
constexpr int kHeapRings = 48;
constexpr float kHeapSlope = 1.0f;

// Half the thinnest extent of an object's shape in its own frame.
float thinnestHalf(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    return std::min({half.x(), half.y(), half.z()});
}

// Nearly the same place: the centres closer than half the thinner one's thinnest half
// extent. Pieces of a structure made side by side, however turned, are further apart.
bool samePlace(const btCollisionObject& a, float aThinnest, const btCollisionObject& b) {
    float reach = 0.5f * std::min(aThinnest, thinnestHalf(b));
    return (a.getWorldTransform().getOrigin() - b.getWorldTransform().getOrigin()).length2() <
           reach * reach;
}

// Bodies without colliders (fading out) pair with nothing and make no pile.
bool solidDynamic(const btBroadphaseProxy* proxy) {
    return proxy->m_collisionFilterGroup == kGroupDynamic &&
           proxy->m_collisionFilterMask != kMaskNothing;
}

// The first cell, counted from -rings, whose span [centre + (i - 0.5) size, + size] the range
// [lo, hi] reaches into by more than the gap, and the last one.
std::pair<int, int> cellsCovered(float lo, float hi, float centre, float size, int rings) {
    int first = static_cast<int>(std::floor((lo - centre + kPileGap) / size - 0.5f)) + 1;
    int last = static_cast<int>(std::ceil((hi - centre - kPileGap) / size + 0.5f)) - 1;
    return {std::max(first, -rings), std::min(last, rings)};
}

}  // namespace

bool PhysicsWorld::Impl::spreadOntoHeap(PhysicsBody& b, btTransform& t, const btVector3& lo,
                                        const btVector3& hi) {
    const btVector3 size = hi - lo;
    const float cx = size.x() + kPileGap, cz = size.z() + kPileGap;
    const btVector3 centre = (lo + hi) * 0.5f;
    const int rings = kHeapRings, side = 2 * rings + 1;
    // What stands in each cell around the spot: the top of every solid dynamic body there.
    heapTops.assign(static_cast<size_t>(side * side), -BT_LARGE_FLOAT);
    struct Area : btBroadphaseAabbCallback {
        Impl* impl;
        const btCollisionObject* self;
        btVector3 centre;
        float cx, cz;
        int rings;
        bool process(const btBroadphaseProxy* proxy) override {
            if (proxy->m_clientObject == self || !solidDynamic(proxy)) return true;
            auto [i0, i1] =
                cellsCovered(proxy->m_aabbMin.x(), proxy->m_aabbMax.x(), centre.x(), cx, rings);
            auto [j0, j1] =
                cellsCovered(proxy->m_aabbMin.z(), proxy->m_aabbMax.z(), centre.z(), cz, rings);
            const int side = 2 * rings + 1;
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) {
                    float& top =
                        impl->heapTops[static_cast<size_t>((j + rings) * side + i + rings)];
                    top = std::max(top, proxy->m_aabbMax.y());
                }
            return true;
        }
    };
    Area area;
    area.impl = this;
    area.self = b.obj.bt.get();
    area.centre = centre;
    area.cx = cx;
    area.cz = cz;
    area.rings = rings;
    const btVector3 reach((rings + 1) * cx, 0, (rings + 1) * cz);
    broadphase.aabbTest(lo - reach, btVector3(hi.x(), BT_LARGE_FLOAT, hi.z()) + reach, area);

    // The place that needs the least climb plus walk outwards; nearer rings first, so a
    // tie stays close to the spot.
    int bestI = 0, bestJ = 0;
    float bestCost = BT_LARGE_FLOAT, bestBottom = lo.y();
    for (int r = 0; r <= rings && kHeapSlope * r * std::min(cx, cz) < bestCost; ++r)
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i) {
                if (std::max(std::abs(i), std::abs(j)) != r) continue;
                float top = heapTops[static_cast<size_t>((j + rings) * side + i + rings)];
                float bottom = std::max(lo.y(), top + kPileGap);
                float cost =
                    bottom - lo.y() +
                    kHeapSlope * std::hypot(static_cast<float>(i) * cx, static_cast<float>(j) * cz);
                if (cost < bestCost) {
                    bestCost = cost;
                    bestI = i;
                    bestJ = j;
                    bestBottom = bottom;
                }
            }
    if (bestI == 0 && bestJ == 0 && bestBottom == lo.y()) return false;
    // Beside the spot the ground may lie higher: stand on it rather than in it.
    btVector3 across(static_cast<float>(bestI) * cx, 0, static_cast<float>(bestJ) * cz);
    btVector3 from = centre + across + btVector3(0, bestBottom - lo.y() + size.y(), 0);
    btVector3 to = centre + across - btVector3(0, size.y(), 0);
    btCollisionWorld::ClosestRayResultCallback floor(from, to);
    floor.m_collisionFilterGroup = kGroupDynamic;
    floor.m_collisionFilterMask = kGroupStatic;
    world.rayTest(from, to, floor);
    if (floor.hasHit()) bestBottom = std::max(bestBottom, floor.m_hitPointWorld.y() + kPileGap);
    t.getOrigin() += across + btVector3(0, bestBottom - lo.y(), 0);
    return true;
}

void PhysicsWorld::Impl::liftAbovePile(PhysicsBody& b) {
    btRigidBody& body = *b.obj.bt;
    // The dynamic bodies in the column above the spawn, looked up once: testing the tree
    // layer by layer would cost the pile's height for each body of a burst spawned into it.
    // Each keeps its box as the broadphase tests it (with its margin) and its own top.
    struct Member {
        float low, high, top;
    };
    struct Column : btBroadphaseAabbCallback {
        const btCollisionObject* self;
        Entity* root;
        float thinnest;
        uint64_t stamp;
        bool madeWithOthers = false;
        std::vector<Member> members;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == self || !solidDynamic(proxy)) return true;
            const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
            members.push_back({box.Mins().y(), box.Maxs().y(), proxy->m_aabbMax.y()});
            // The parts of one thing may well overlap each other.
            auto* other = static_cast<const PhysicsObject*>(o->getUserPointer());
            if (!madeWithOthers && other && other->body && other->body->placedAtStamp == stamp &&
                &other->body->comp->entity().root() != root && samePlace(*self, thinnest, *o))
                madeWithOthers = true;
            return true;
        }
    };
    btTransform t = body.getWorldTransform();
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(t, lo, hi);
    Column column;
    column.self = &body;
    column.root = &b.comp->entity().root();
    column.thinnest = thinnestHalf(body);
    column.stamp = stamp;
    broadphase.aabbTest(lo, btVector3(hi.x(), BT_LARGE_FLOAT, hi.z()), column);
    std::vector<Member>& m = column.members;
    bool heaped = column.madeWithOthers && spreadOntoHeap(b, t, lo, hi);
    if (heaped) {
        // Once for a burst, not for each of its thousands.
        if (heapNotedAt != stamp)
            Log::info("physics: " + nameOf(*b.comp) +
                      " and others made at the same moment in one place start beside each "
                      "other, on a heap");
        heapNotedAt = stamp;
    } else {
        if (static_cast<int>(m.size()) < kPileLimit) return;
        std::sort(m.begin(), m.end(),
                  [](const Member& a, const Member& b) { return a.low < b.low; });
        // Each layer of a pile lifts it past that layer, onto the next one up. The layers
        // only rise, so members come into reach in order of their bottoms and drop out for
        // good once a layer starts above their tops.
        std::vector<Member> inReach;
        size_t next = 0;
        float rise = 0.0f;
        int pile = 0;
        for (int layer = 0; layer < kMaxLayers; ++layer) {
            if (layer > 0) body.getCollisionShape()->getAabb(t, lo, hi);
            for (; next < m.size() && m[next].low <= hi.y(); ++next)
                inReach.push_back(m[next]);
            std::erase_if(inReach, [&](const Member& x) { return x.high < lo.y(); });
            int overlapping = static_cast<int>(inReach.size());
            if (overlapping < kPileLimit) break;
            float top = -BT_LARGE_FLOAT;
            for (const Member& x : inReach)
                top = std::max(top, x.top);
            pile += overlapping;
            float step = top - lo.y() + kPileGap;
            t.getOrigin() += btVector3(0, step, 0);
            rise += step;
        }
        if (rise == 0.0f) return;
        Log::info("physics: " + nameOf(*b.comp) + " was spawned into a pile of " +
                  std::to_string(pile) + " bodies; it starts on top of them");
    }
    Vector3 moved = sbv(t.getOrigin() - body.getWorldTransform().getOrigin());
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    b.obj.motion->setWorldTransform(t);
    Transform& tr = b.comp->transform();
    tr.setPosition(tr.position() + moved);
    b.seenVersion = tr.version();
    for (PhysicsCollider* c : b.obj.parts)
        c->seenVersion = c->comp->transform().version();
}

}  // namespace sb
