#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;
class action_Explosion;

// The fuse of an impact or timed bomb: a hit harder than `velocityBorder`, or `Timer`
// seconds of ticks, switches `explosion` on (once). Hits count even while it is switched
// off; the timer waits until it is switched on.
class bomb_Exp01 : public Component {
public:
    bool useVelocityBord = true;
    float velocityBorder = 15.0f;
    Ref<action_Explosion> explosion;
    bool useFireBeforeBoom = false;
    Ref<Entity> particles_fire;
    bool useTimer = false;
    float Timer = 3.0f;

    static void reflect(TypeBuilder<bomb_Exp01>& t);
    void update() override;
    void onCollisionEnter(const Collision& collision) override;
    void dumpState(nlohmann::json& out) const override;
    bool triggered() const { return wasTriggered; }

private:
    void trigger();
    bool wasTriggered = false;
};

}  // namespace sb
