/*
 * Steps a camera through a list of station entities. start() places it at station 0 and
 * Switch_CameraPos advances the index; both go through moveToStation and, after a successful move,
 * copy the new angles into the free camera's rotation. The two free functions keep no state and
 * also serve cameraCtrl.
 */
#include "camera/cameraCTRL_v2.h"

#include <string>

#include "camera/FBasic_FreeCameraBehaviour_edited_android.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"

namespace sb {

void cameraCTRL_v2::reflect(TypeBuilder<cameraCTRL_v2>& t) {
    using T = cameraCTRL_v2;
    t.field("cameraPoses", &T::cameraPoses)
        .field("cam", &T::cam)
        .field("freeCam", &T::freeCam)
        .field("cameraPos_current", &T::cameraPos_current)
        .field("cameraPoses_Length", &T::cameraPoses_Length)
        .operation("Switch_CameraPos", &T::Switch_CameraPos);
}

bool moveToStation(Entity& camera, const std::vector<Ref<Entity>>& stations, int index) {
    if (index < 0 || index >= static_cast<int>(stations.size())) {
        Log::warning("camera stations: there is no station " + std::to_string(index) + " of " +
                     std::to_string(stations.size()));
        return false;
    }
    const Entity* station = stations[static_cast<size_t>(index)].get();
    if (!station) {
        Log::warning("camera stations: station " + std::to_string(index) + " is gone");
        return false;
    }
    // Reached only once the index and the entity have been checked, so a false result leaves the
    // camera where it was.
    camera.transform().setPosition(station->transform().position());
    camera.transform().setRotation(station->transform().rotation());
    return true;
}

int nextStation(int current, int count) {
    // With a count of 3 the steps run 0, 1, 2, 0; a current index of -1 or 7 gives 0.
    return current >= 0 && current < count - 1 ? current + 1 : 0;
}

void cameraCTRL_v2::start() {
    cam = getComponent<Camera>();
    bool placed = moveToStation(entity(), cameraPoses, 0);
    // Counted once here; the button wraps by this number, while moveToStation checks against the
    // list's actual size.
    cameraPoses_Length = static_cast<int>(cameraPoses.size());
    freeCam = getComponent<FBasic_FreeCameraBehaviour_edited_android>();
    if (placed && freeCam) freeCam->rotation = transform().eulerAngles();
}

void cameraCTRL_v2::Switch_CameraPos() {
    // Without stations there is nowhere to go (and nothing to wrap by).
    if (cameraPoses_Length <= 0) {
        Log::warning("camera stations: no stations are set");
        return;
    }
    // The index advances even if the move then fails, so a station whose entity is gone is passed
    // over by the next press.
    cameraPos_current = nextStation(cameraPos_current, cameraPoses_Length);
    if (!moveToStation(entity(), cameraPoses, cameraPos_current)) return;
    if (auto* fc = freeCam.get()) fc->rotation = transform().eulerAngles();
}

}  // namespace sb
