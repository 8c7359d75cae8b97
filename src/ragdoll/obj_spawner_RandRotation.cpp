/*
 * Draws one angle at start and stores it in AngleFinal, where it can be read afterwards.
 */
#include "ragdoll/obj_spawner_RandRotation.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/text_form.h"
#include "platform/scene/transform.h"

namespace sb {

void obj_spawner_RandRotation::reflect(TypeBuilder<obj_spawner_RandRotation>& t) {
    t.field("minAngle", &obj_spawner_RandRotation::minAngle)
        .field("maxAngle", &obj_spawner_RandRotation::maxAngle)
        .field("AngleFinal", &obj_spawner_RandRotation::AngleFinal);
}

void obj_spawner_RandRotation::start() {
    AngleFinal = Random::range(minAngle, maxAngle);
    // This replaces the whole rotation: a tilt or heading set in the scene is lost, not added to.
    transform().setRotation(Quaternion::angleAxis(AngleFinal, Vector3::up()));
    Log::info("угол спавна: " + toText(AngleFinal));
}

}  // namespace sb
