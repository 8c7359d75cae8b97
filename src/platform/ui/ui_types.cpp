/*
 * Connects the UI to the engine at two levels: registerUiTypes fills the one shared type registry
 * with the components and the sprite loader, while installUi gives a single world its own
 * UiModule, so it is needed once for each world that shows a UI.
 */
#include "platform/ui/ui_types.h"

#include "platform/reflect/type_registry.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/portrait_rect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"

namespace sb {

void registerUiTypes() {
    auto& r = TypeRegistry::instance();
    r.add<Canvas>("Canvas");
    r.add<RectTransform>("RectTransform");
    r.add<PortraitRect>("PortraitRect");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<EventSystem>("EventSystem");
    r.add<Joystick>("Joystick");
    registerSpriteLoader();
}

void installUi(World& world) {
    world.addModule<UiModule>();
}

}  // namespace sb
