/*
 * Enters the camera components, the touch input they read and the switch between the two free
 * camera forms into the type registry. It runs only when called, not during static initialisation.
 * The names are literals separate from the class names, so a renamed class keeps its registered
 * name until the string is edited.
 */
#include "camera/camera_types.h"

#include "camera/FBasic_FreeCameraBehaviour_edited.h"
#include "camera/FBasic_FreeCameraBehaviour_edited_android.h"
#include "camera/FixedTouchField.h"
#include "camera/MoveTranslator_v2.h"
#include "camera/cameraCTRL_v2.h"
#include "camera/cameraCtrl.h"
#include "camera/freeCam_formSwitch.h"
#include "camera/freeCam_limiter.h"
#include "platform/reflect/type_registry.h"

namespace sb {

void registerCameraTypes() {
    auto& r = TypeRegistry::instance();
    r.add<FixedTouchField>("FixedTouchField");
    r.add<MoveTranslator_v2>("MoveTranslator_v2");
    r.add<FBasic_FreeCameraBehaviour_edited_android>("FBasic_FreeCameraBehaviour_edited_android");
    r.add<FBasic_FreeCameraBehaviour_edited>("FBasic_FreeCameraBehaviour_edited");
    r.add<freeCam_formSwitch>("freeCam_formSwitch");
    r.add<freeCam_limiter>("freeCam_limiter");
    r.add<cameraCTRL_v2>("cameraCTRL_v2");
    r.add<cameraCtrl>("cameraCtrl");
}

}  // namespace sb
