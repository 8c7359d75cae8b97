// The pile guard: bodies spawned into one spot overlap every body already there, and the
// pairs, manifolds and solver rows grow with the square of their count (a thousand crates in
// one place would take gigabytes). A body spawned where too many dynamic bodies already
// overlap it starts on top of them instead, so a pile grows upwards.
#include "platform/physics/physics_backend.h"

#include <algorithm>

namespace sb {

namespace {

constexpr int kPileLimit = 32;
constexpr float kPileGap = 0.01f;
constexpr int kMaxLayers = 256;

}  // namespace

void PhysicsWorld::Impl::liftAbovePile(PhysicsBody& b) {
    btRigidBody& body = *b.obj.bt;
    struct Count : btBroadphaseAabbCallback {
        const btCollisionObject* self;
        int overlapping = 0;
        float top = -BT_LARGE_FLOAT;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == self || proxy->m_collisionFilterGroup != kGroupDynamic) return true;
            ++overlapping;
            top = std::max(top, proxy->m_aabbMax.y());
            return true;
        }
    };
    btTransform t = body.getWorldTransform();
    float rise = 0.0f;
    int pile = 0;
    // Each layer of a pile lifts it past that layer, onto the next one up.
    for (int layer = 0; layer < kMaxLayers; ++layer) {
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(t, lo, hi);
        Count count;
        count.self = &body;
        broadphase.aabbTest(lo, hi, count);
        if (count.overlapping < kPileLimit) break;
        pile += count.overlapping;
        float step = count.top - lo.y() + kPileGap;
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
