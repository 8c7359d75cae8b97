#pragma once

#include "ragdoll/thrower_base.h"

namespace sb {

// The plain thrower: creates `objectToThrow` at its place and flings the new entity's body.
class objectThrower : public ThrowerBase {
public:
    Asset<Template> objectToThrow;
    static void reflect(TypeBuilder<objectThrower>& t);
    void ThrowObjectToScene();

protected:
    void throwOnce() override { ThrowObjectToScene(); }
};

}  // namespace sb
