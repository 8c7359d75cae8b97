#pragma once

#include "ragdoll/thrower_base.h"

namespace sb {

// Switches on `objectToThrow`, an entity already in the scene, and flings the body set in
// the scene.
class objectThrower_dude_v3 : public ThrowerBase {
public:
    Ref<RigidBody> rb_for_velocity_impulse;
    Ref<Entity> objectToThrow;
    static void reflect(TypeBuilder<objectThrower_dude_v3>& t);
    void ThrowDude();

protected:
    void throwOnce() override { ThrowDude(); }
    bool logsItsWait() const override { return false; }
};

}  // namespace sb
