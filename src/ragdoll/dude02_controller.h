#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Animator;
class Collider;
class RigidBody;

// Carries a ragdoll as one animated figure on one body until that body is moved faster than
// `rb_animator_velocity_border`; then, once and for good, the limbs take over as a free
// physical ragdoll and the carrying body's velocity goes to one limb, amplified. Now and then
// the figure plays its action clip ("start_Action").
class dude02_controller : public Component {
public:
    std::vector<Ref<RigidBody>> dudeParts;
    std::vector<Ref<Collider>> dudeCols;
    std::vector<Ref<Collider>> dudeCols_withoutRB;
    Ref<RigidBody> rb_animator;
    Ref<Animator> animator;
    Ref<RigidBody> rb_for_Velocity_inherit;
    float rb_for_Velocity_multiplier = 3.0f;
    bool animator_WasntDeactivatedBefore = true;
    float rb_animator_velocity_border = 9.0f;
    float timerValue = 0.0f;
    float timerValue_plusAnimTime = 0.0f;
    float timerValue_forUse = 0.0f;

    static void reflect(TypeBuilder<dude02_controller>& t);

    void start() override;
    void update() override;

    void SwitchOff_Animator();
    void TimerSwitchAnim();
};

}  // namespace sb
