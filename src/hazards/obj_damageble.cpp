/*
 * Turns the speed of an impact into damage stages. onCollisionEnter picks the borders that belong
 * to current_study and calls ChangeStudy_1 or ChangeStudy_2, which swap the material, play a sound
 * and store the new stage. The second also spawns the effect and switches the listed parts off and
 * on. Both are reflected as operations as well, and neither checks the current stage itself.
 */
#include "hazards/obj_damageble.h"

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/physics/collision.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void obj_damageble::reflect(TypeBuilder<obj_damageble>& b) {
    b.field("texStudies", &obj_damageble::texStudies)
        .field("sound_study2", &obj_damageble::sound_study2)
        .field("sound_hit", &obj_damageble::sound_hit)
        .field("rb_velocity_difference_border_st0_to1",
               &obj_damageble::rb_velocity_difference_border_st0_to1)
        .field("rb_velocity_difference_border_st0_to2",
               &obj_damageble::rb_velocity_difference_border_st0_to2)
        .field("rb_velocity_difference_border_st1_to2",
               &obj_damageble::rb_velocity_difference_border_st1_to2)
        .field("rb_velocity_difference_border_hit",
               &obj_damageble::rb_velocity_difference_border_hit)
        .field("ps_explosion", &obj_damageble::ps_explosion)
        .field("deactOnBreak", &obj_damageble::deactOnBreak)
        .field("deactList", &obj_damageble::deactList)
        .field("actOnBreak", &obj_damageble::actOnBreak)
        .field("actList", &obj_damageble::actList)
        .operation("ChangeStudy_1", &obj_damageble::ChangeStudy_1)
        .operation("ChangeStudy_2", &obj_damageble::ChangeStudy_2);
}

void obj_damageble::start() {
    mRend = getComponent<MeshRenderer>();
    audSource = getComponent<AudioSource>();
}

void obj_damageble::onCollisionEnter(const Collision& c) {
    // Strict borders: an impact exactly at a border does not pass it.
    float impact = c.relativeVelocity.magnitude();
    switch (current_study) {
        case 0:
            // The border to stage 2 is tested first because, with the defaults, an impact of 16
            // passes both borders and would otherwise stop at stage 1. An impact of 12, or of
            // exactly 15, leads to stage 1.
            if (impact > rb_velocity_difference_border_st0_to2)
                ChangeStudy_2();
            else if (impact > rb_velocity_difference_border_st0_to1)
                ChangeStudy_1();
            break;
        case 1:
            if (impact > rb_velocity_difference_border_st1_to2) ChangeStudy_2();
            break;
        default:
            // From stage 2 on, an impact changes nothing and can only make a sound.
            if (impact > rb_velocity_difference_border_hit)
                playRandomIfSoundOn(audSource.get(), sound_hit);
            break;
    }
}

void obj_damageble::ChangeStudy_1() {
    showStageMaterial(1);
    playRandomIfSoundOn(audSource.get(), sound_hit);
    current_study = 1;
}

void obj_damageble::ChangeStudy_2() {
    Log::info("Включаю стадию 2");
    showStageMaterial(2);
    playRandomIfSoundOn(audSource.get(), sound_study2);
    current_study = 2;
    Log::info("стадия 2 включена");
    if (ps_explosion)
        world().instantiate(*ps_explosion, transform().position(), Quaternion::identity());
    else
        Log::warning("obj_damageble " + entity().name() + ": no ps_explosion effect is set");
    // Parts are switched off before others are switched on, so with both flags set an entity in
    // both lists ends up active. A list is ignored while its flag is off, and empty references are
    // skipped.
    if (deactOnBreak)
        for (const auto& part : deactList)
            if (Entity* e = part.get()) e->setActive(false);
    if (actOnBreak)
        for (const auto& part : actList)
            if (Entity* e = part.get()) e->setActive(true);
}

void obj_damageble::showStageMaterial(size_t stage) {
    MeshRenderer* renderer = mRend.get();
    // The stage number is the index into texStudies, so stage 2 needs at least three entries. The
    // size test must come before the element is read. A missing material ends only this method;
    // the caller still plays its sound and changes the stage.
    if (!renderer || stage >= texStudies.size() || !texStudies[stage]) {
        Log::warning("obj_damageble " + entity().name() + ": no " +
                     (renderer ? "material" : "MeshRenderer") + " for stage " +
                     std::to_string(stage));
        return;
    }
    renderer->setMaterial(texStudies[stage]);
}

void obj_damageble::dumpState(nlohmann::json& out) const {
    dumpEntry(out, "current_study", current_study);
}

}  // namespace sb
