#pragma once

#include "ragdoll/thrower_base.h"

namespace sb {

// Creates `objectToThrow` and flings the body of its own first child (a figure it holds,
// which lets go of the thrower when created so it outlives it).
class objectThrower_dude : public ThrowerBase {
public:
    Asset<Template> objectToThrow;
    Ref<RigidBody> rb;
    static void reflect(TypeBuilder<objectThrower_dude>& t);
    void ThrowObjectToScene();

protected:
    void throwOnce() override { ThrowObjectToScene(); }
    void findBodyToThrow() override;
};

}  // namespace sb
