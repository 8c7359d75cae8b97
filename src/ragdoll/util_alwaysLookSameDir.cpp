/*
 * Sets a fixed world rotation again at each physics step, undoing whatever turn the parent passed
 * on since the last one.
 */
#include "ragdoll/util_alwaysLookSameDir.h"

#include "platform/scene/transform.h"

namespace sb {

void util_alwaysLookSameDir::reflect(TypeBuilder<util_alwaysLookSameDir>& t) {
    t.field("dir", &util_alwaysLookSameDir::dir);
}

void util_alwaysLookSameDir::start() {
    dir = Quaternion::lookRotation(Vector3::up(), Vector3::up());
}

void util_alwaysLookSameDir::fixedUpdate() {
    transform().setRotation(dir);
}

}  // namespace sb
