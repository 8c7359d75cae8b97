#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/camera_math.h"
#include "platform/physics/collision.h"
#include "platform/scene/world_module.h"

namespace sb {

// How far from the origin the simulation follows a body, in metres; a body past it is taken
// out. Data files may not place a part's size or offset beyond it either.
constexpr float kWorldExtent = 1.0e5f;
// The heaviest body a data file may give, in kg: far above any prop, far below masses
// whose impulses overflow a step.
constexpr float kMaxMass = 1.0e6f;

class Collider;
class Joint;
class RigidBody;
class World;
struct PhysicsBody;
struct PhysicsCollider;
struct PhysicsJoint;

// The physics world of one game World, stepped in fixed steps of game time. Structural
// changes (bodies and colliders coming and going, shapes rebuilt) are gathered and applied
// in one go before the next step or query; removals wait for the end of the frame.
class PhysicsWorld : public WorldModule {
public:
    // `threads` counts the main thread: 1 steps Bullet's plain world, more its multi-threaded
    // one (see physics_threads.h); the same script on the same count gives the same run.
    explicit PhysicsWorld(int threads = 1);
    ~PhysicsWorld() override;

    static PhysicsWorld* of(const World& world);

    void fixedStep(World& world, float dt) override;
    void endFrame(World& world) override;
    void sceneUnloading(World& world) override;

    Vector3 gravity() const;
    void setGravity(Vector3 g);

    // The threads it steps with: fewer than asked when Bullet has no threads.
    int threads() const;
    // Bodies in the simulation, and how many of them are awake.
    int bodyCount() const;
    int awakeBodyCount() const;
    int dynamicBodyCount() const;
    // Changes whenever the counts above are taken anew: bodies made or removed since the
    // last change are not in them yet.
    uint64_t bodyListVersion() const;
    // A hash of every body's placement and velocities, to compare runs.
    uint64_t stateHash() const;
    // Brings pending additions, removals and rebuilds into the simulation now.
    void flush();

    // `shownOnly`: as the player saw the world, without the bodies made in this frame.
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, unsigned mask, bool triggers,
                 bool shownOnly = false);
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, unsigned mask,
                                       bool triggers);
    std::vector<Collider*> overlapSphere(Vector3 center, float radius, unsigned mask,
                                         bool triggers);

    // --- backend side of the physics components ---
    PhysicsBody* createBody(RigidBody& rb);
    void setBodyLive(PhysicsBody* b, bool live);
    void destroyBody(PhysicsBody* b);
    PhysicsCollider* createCollider(Collider& c);
    void setColliderLive(PhysicsCollider* c, bool live);
    void colliderChanged(PhysicsCollider* c);
    void destroyCollider(PhysicsCollider* c);
    PhysicsJoint* createJoint(Joint& j);
    void setJointLive(PhysicsJoint* j, bool live);
    void jointChanged(PhysicsJoint* j);
    void destroyJoint(PhysicsJoint* j);

    struct Impl;

private:
    friend class RigidBody;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sb
