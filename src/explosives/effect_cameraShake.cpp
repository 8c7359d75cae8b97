/*
 * Turns a blast's distance from the main camera into one Kick() on that camera's camera_shake,
 * adding the component if it is absent.
 */
#include "explosives/effect_cameraShake.h"

#include "explosives/camera_shake.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"

namespace sb {

void effect_cameraShake::reflect(TypeBuilder<effect_cameraShake>& t) {
    t.field("strength", &effect_cameraShake::strength).field("range", &effect_cameraShake::range);
}

void effect_cameraShake::start() {
    Camera* cam = Camera::main(world());
    if (!cam || !(range > 0.0f)) return;
    Entity& view = cam->entity();
    float distance = Vector3::distance(view.transform().position(), transform().position());
    // Linear fade: with range 40, a blast 10 units away gives 0.75, so strength 0.6 kicks by 0.45.
    float falloff = 1.0f - distance / range;
    if (falloff <= 0.0f) return;
    auto* shake = view.getComponent<camera_shake>();
    if (!shake) shake = view.addComponent<camera_shake>();
    shake->Kick(strength * falloff);
}

}  // namespace sb
