/*
 * Moves a camera between stations with the helpers declared in cameraCTRL_v2.h, so range checks,
 * wrapping and warnings match that class. start() places the camera at the first station and
 * records the count that Switch_CameraPos wraps by.
 */
#include "camera/cameraCtrl.h"

#include "camera/cameraCTRL_v2.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"

namespace sb {

void cameraCtrl::reflect(TypeBuilder<cameraCtrl>& t) {
    using T = cameraCtrl;
    t.field("cameraPoses", &T::cameraPoses)
        .field("cam", &T::cam)
        .field("cameraPos_current", &T::cameraPos_current)
        .field("cameraPoses_Length", &T::cameraPoses_Length)
        .operation("Switch_CameraPos", &T::Switch_CameraPos);
}

void cameraCtrl::start() {
    cam = getComponent<Camera>();
    moveToStation(entity(), cameraPoses, 0);
    cameraPoses_Length = static_cast<int>(cameraPoses.size());
}

void cameraCtrl::Switch_CameraPos() {
    if (cameraPoses_Length <= 0) {
        Log::warning("camera stations: no stations are set");
        return;
    }
    cameraPos_current = nextStation(cameraPos_current, cameraPoses_Length);
    // The result is ignored because nothing depends on it: a failed move logs and leaves the
    // camera in place.
    moveToStation(entity(), cameraPoses, cameraPos_current);
}

}  // namespace sb
