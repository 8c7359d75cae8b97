/*
 * Hands nine physics components, the rigid body with its colliders and joints, to the one shared
 * TypeRegistry, each under a string equal to its class name. A component class added later is not
 * picked up by itself: the list is written out by hand.
 */
#include "platform/physics/physics_types.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/rope_joint.h"
#include "platform/physics/sphere_collider.h"
#include "platform/reflect/type_registry.h"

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
    r.add<RopeJoint>("RopeJoint");
}

}  // namespace sb
