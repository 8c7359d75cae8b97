#pragma once

#include "ragdoll/thrower_base.h"

namespace sb {

// Switches on `dudeToPush`, then creates `objectToThrow` and flings the new entity's body
// (a ball thrown at a figure that has just appeared).
class sc00_dude_pusher : public ThrowerBase {
public:
    Ref<Entity> dudeToPush;
    Asset<Template> objectToThrow;
    static void reflect(TypeBuilder<sc00_dude_pusher>& t);
    void ThrowObjectToScene();

protected:
    void throwOnce() override { ThrowObjectToScene(); }
};

}  // namespace sb
