#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class RigidBody;

// Holds the kinematic body on its entity in the air for `timeBeforeSpawn` seconds of game
// time, then lets it fall and goes away (the entity stays).
class sc00_activateGrav : public Component {
public:
    float timeBeforeSpawn = 3.0f;
    Ref<RigidBody> rb;

    static void reflect(TypeBuilder<sc00_activateGrav>& t);
    void start() override;
    void update() override;
};

}  // namespace sb
