#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;
class RigidBody;
class action_Explosion;

// A gas balloon: a hit harder than `velocityBorder` arms its explosion and opens its vent,
// which from then on pushes the balloon about from `holePoint` on every physics tick.
class bomb_gasBaloon_hole : public Component {
public:
    Ref<Entity> holePoint;
    Ref<Entity> pt_fire;
    float pushPower = 5.0f;
    float velocityBorder = 15.0f;

    static void reflect(TypeBuilder<bomb_gasBaloon_hole>& t);
    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void dumpState(nlohmann::json& out) const override;
    void StartPushing();
    bool venting() const { return push; }

private:
    Ref<RigidBody> rbToPush;
    bool push = false;
    Ref<action_Explosion> explosion;
    bool wasTriggered = false;
};

}  // namespace sb
