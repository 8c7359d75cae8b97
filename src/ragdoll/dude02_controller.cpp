/*
 * Runs a figure as an animation and then hands it over to physics. start() collects the player,
 * the carrying body and the figure's own colliders; update() compares the carrier's speed with the
 * border and counts down to the next action. Past the border, SwitchOff_Animator() stops the
 * player, frees the limbs, hands the velocity on and destroys the component.
 * animator_WasntDeactivatedBefore guards that path, so the change happens once.
 */
#include "ragdoll/dude02_controller.h"

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

namespace {
// The action clip's length plus a rest, between two later actions.
constexpr float kActionPeriodExtra = 6.0f;

void logMissing(const dude02_controller& c, const char* what) {
    Log::warning("dude02_controller on " + c.entity().name() + ": " + what);
}
}  // namespace

void dude02_controller::reflect(TypeBuilder<dude02_controller>& t) {
    t.field("dudeParts", &dude02_controller::dudeParts)
        .field("dudeCols", &dude02_controller::dudeCols)
        .field("dudeCols_withoutRB", &dude02_controller::dudeCols_withoutRB)
        .field("rb_animator", &dude02_controller::rb_animator)
        .field("animator", &dude02_controller::animator)
        .field("rb_for_Velocity_inherit", &dude02_controller::rb_for_Velocity_inherit)
        .field("rb_for_Velocity_multiplier", &dude02_controller::rb_for_Velocity_multiplier)
        .field("animator_WasntDeactivatedBefore",
               &dude02_controller::animator_WasntDeactivatedBefore)
        .field("rb_animator_velocity_border", &dude02_controller::rb_animator_velocity_border)
        .field("timerValue", &dude02_controller::timerValue)
        .field("timerValue_plusAnimTime", &dude02_controller::timerValue_plusAnimTime)
        .field("timerValue_forUse", &dude02_controller::timerValue_forUse)
        .operation("SwitchOff_Animator", &dude02_controller::SwitchOff_Animator)
        .operation("TimerSwitchAnim", &dude02_controller::TimerSwitchAnim);
}

// The player, the carrying body and dudeCols_withoutRB are replaced here by what is found on this
// entity, whatever the scene set. dudeParts, dudeCols and the limb that takes the velocity are not
// looked up and must be set beforehand.
void dude02_controller::start() {
    animator = getComponent<Animator>();
    dudeCols_withoutRB.clear();
    for (Collider* c : entity().getComponents<Collider>())
        dudeCols_withoutRB.push_back(c);
    rb_animator = getComponent<RigidBody>();
    if (!rb_animator) logMissing(*this, "no carrying body on the figure; it never falls limp");
    // A whole number of seconds, 3 to 24, so that a crowd does not act in step.
    int r = Random::range(3, 25);
    timerValue = static_cast<float>(r);
    // With r = 5 the first action is due after 5 seconds and the later ones 11 seconds apart.
    timerValue_plusAnimTime = timerValue + kActionPeriodExtra;
    timerValue_forUse = timerValue;
}

void dude02_controller::update() {
    if (!animator_WasntDeactivatedBefore) return;
    // The comparison is strict: with a border of 9, a speed of exactly 9 keeps the figure
    // animated. Direction does not count, so a fast fall triggers the change too.
    if (RigidBody* carrier = rb_animator.get();
        carrier && carrier->velocity().magnitude() > rb_animator_velocity_border)
        SwitchOff_Animator();
    TimerSwitchAnim();
}

void dude02_controller::TimerSwitchAnim() {
    timerValue_forUse -= world().time().deltaTime();
    Animator* a = animator.get();
    // While the player is off the countdown keeps falling: the action comes the moment it
    // is back on.
    if (timerValue_forUse <= 0.0f && a && a->isActiveAndEnabled()) {
        a->setTrigger("start_Action");
        // The period is set afresh, not added, so one long frame sets off a single action.
        timerValue_forUse = timerValue_plusAnimTime;
    }
}

void dude02_controller::SwitchOff_Animator() {
    if (!animator_WasntDeactivatedBefore) return;
    if (Animator* a = animator.get())
        a->setEnabled(false);
    else
        logMissing(*this, "no animation player to switch off");
    // The figure's own colliders go off before the limb colliders come on below, so the two sets
    // do not overlap and push each other apart.
    for (auto& c : dudeCols_withoutRB)
        if (Collider* col = c.get()) col->setEnabled(false);
    for (auto& b : dudeParts)
        if (RigidBody* body = b.get()) body->setKinematic(false);
    // A carrier moving at 10 with a multiplier of 3 gives the limb 30 in the same direction.
    RigidBody* carrier = rb_animator.get();
    // The carrying body's velocity is read before it turns kinematic below.
    if (RigidBody* limb = rb_for_Velocity_inherit.get(); limb && carrier)
        limb->setVelocity(carrier->velocity() * rb_for_Velocity_multiplier);
    else
        logMissing(*this, "no limb body or carrying body; no velocity handed over");
    if (carrier) carrier->setKinematic(true);
    for (auto& c : dudeCols)
        if (Collider* col = c.get()) col->setEnabled(true);
    animator_WasntDeactivatedBefore = false;
    // Destroys this component alone; the entity stays as the ragdoll.
    world().destroy(this);
}

}  // namespace sb
