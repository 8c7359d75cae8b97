// The pile guard: bodies spawned into one spot overlap every body already there, and the
// pairs, manifolds and solver rows grow with the square of their count (a thousand crates in
// one place would take gigabytes). A body spawned where too many dynamic bodies already
// overlap it starts on top of them instead, so a pile grows upwards.
#include "platform/physics/physics_backend.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <vector>

namespace sb {

namespace {

constexpr int kPileLimit = 32;
constexpr float kPileGap = 0.01f;
constexpr int kMaxLayers = 256;

}  // namespace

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
        std::vector<Member> members;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Bodies without colliders (fading out) pair with nothing and make no pile.
            if (o == self || proxy->m_collisionFilterGroup != kGroupDynamic ||
                proxy->m_collisionFilterMask == kMaskNothing)
                return true;
            const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
            members.push_back({box.Mins().y(), box.Maxs().y(), proxy->m_aabbMax.y()});
            return true;
        }
    };
    btTransform t = body.getWorldTransform();
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(t, lo, hi);
    Column column;
    column.self = &body;
    broadphase.aabbTest(lo, btVector3(hi.x(), BT_LARGE_FLOAT, hi.z()), column);
    std::vector<Member>& m = column.members;
    if (static_cast<int>(m.size()) < kPileLimit) return;
    std::sort(m.begin(), m.end(), [](const Member& a, const Member& b) { return a.low < b.low; });
    // Each layer of a pile lifts it past that layer, onto the next one up. The layers only
    // rise, so members come into reach in order of their bottoms and drop out for good once
    // a layer starts above their tops.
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
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    b.obj.motion->setWorldTransform(t);
    Transform& tr = b.comp->transform();
    tr.setPosition(tr.position() + Vector3{0, rise, 0});
    b.seenVersion = tr.version();
    for (PhysicsCollider* c : b.obj.parts)
        c->seenVersion = c->comp->transform().version();
    Log::info("physics: " + nameOf(*b.comp) + " was spawned into a pile of " +
              std::to_string(pile) + " bodies; it starts on top of them");
}

}  // namespace sb
