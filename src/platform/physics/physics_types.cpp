#include "platform/physics/physics_types.h"

#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"

namespace sb {

void registerPhysicsTypes() {
    auto& r = TypeRegistry::instance();
    r.add<RigidBody>("RigidBody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<HingeJoint>("HingeJoint");
    r.add<ConeTwistJoint>("ConeTwistJoint");
    r.add<FixedJoint>("FixedJoint");
}

}  // namespace sb
