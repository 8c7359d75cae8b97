#pragma once

#include "ragdoll/thrower_base.h"

namespace sb {

// Creates `objectToThrow` and flings the body below it tagged "intro_dude_partToThrow".
class objectThrower_dude_v2 : public ThrowerBase {
public:
    Ref<RigidBody> rb_for_velocity_impulse;
    Asset<Template> objectToThrow;
    static void reflect(TypeBuilder<objectThrower_dude_v2>& t);
    void ThrowDude();

protected:
    void throwOnce() override { ThrowDude(); }
    void findBodyToThrow() override;
    bool logsItsWait() const override { return false; }
};

}  // namespace sb
