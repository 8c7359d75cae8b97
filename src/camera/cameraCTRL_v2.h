#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Camera;
class Entity;
class FBasic_FreeCameraBehaviour_edited_android;

// The camera stations of a map: the camera starts at the first and a button steps it to
// the next, wrapping round. Each move hands the station's angles to the free camera on the
// same entity, so it holds the station's view instead of turning back to its old target.
class cameraCTRL_v2 : public Component {
public:
    std::vector<Ref<Entity>> cameraPoses;
    Ref<Camera> cam;
    Ref<FBasic_FreeCameraBehaviour_edited_android> freeCam;
    int cameraPos_current = 0;
    int cameraPoses_Length = 0;

    static void reflect(TypeBuilder<cameraCTRL_v2>& t);
    void start() override;
    // Bound to the station button.
    void Switch_CameraPos();
};

// Places the camera entity at station `index` of `stations`; false, with a log line, when
// there is no such station (none set, or one whose entity is gone).
bool moveToStation(Entity& camera, const std::vector<Ref<Entity>>& stations, int index);

// The station after `current` of `count`, back to the first after the last; a current
// index outside the list (a scene may give any number) starts again at the first.
int nextStation(int current, int count);

}  // namespace sb
