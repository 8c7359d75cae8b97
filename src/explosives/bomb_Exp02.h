#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Collider;
class Entity;
class RigidBody;
class action_Explosion;
class bomb_Exp01;

// A two-stage bomb: after `Timer` seconds it frees its parts (bodies become dynamic,
// colliders come on, the casing goes), starts their fuses and arms its own explosion.
class bomb_Exp02 : public Component {
public:
    float Timer = 5.0f;
    std::vector<Ref<RigidBody>> rbToActivate;
    std::vector<Ref<Collider>> colToActivate;
    std::vector<Ref<Entity>> objToDeactivate;
    std::vector<Ref<bomb_Exp01>> dynTimers;

    static void reflect(TypeBuilder<bomb_Exp02>& t);
    void start() override;
    void update() override;
    void dumpState(nlohmann::json& out) const override;
    void Explode();

private:
    Ref<action_Explosion> explosion;
    bool wasExploded = false;
};

}  // namespace sb
