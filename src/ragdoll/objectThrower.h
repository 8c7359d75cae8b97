#pragma once

#include "ragdoll/thrower_base.h"

namespace sb {

// The plain thrower: creates `objectToThrow` at its place and flings the new entity's body.
class objectThrower : public ThrowerBase {
public:
    Asset<Template> objectToThrow;
    static void reflect(TypeBuilder<objectThrower>& t);
    void start() override;
    void update() override;
    void ThrowObjectToScene();
};

}  // namespace sb
