#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Camera;
class Entity;

// Camera stations for a camera without a free camera: the same steps through the stations,
// without handing the angles over.
class cameraCtrl : public Component {
public:
    std::vector<Ref<Entity>> cameraPoses;
    Ref<Camera> cam;
    int cameraPos_current = 0;
    int cameraPoses_Length = 0;

    static void reflect(TypeBuilder<cameraCtrl>& t);
    void start() override;
    void Switch_CameraPos();
};

}  // namespace sb
