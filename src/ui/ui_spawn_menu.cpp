/*
 * Passes the `hideable` panel to togglePanel(), so repeated calls of hide() flip it back and
 * forth.
 */
#include "ui/ui_spawn_menu.h"

#include "platform/scene/entity.h"
#include "ui/panel_toggle.h"

namespace sb {

void ui_spawn_menu::reflect(TypeBuilder<ui_spawn_menu>& t) {
    t.field("hideable", &ui_spawn_menu::hideable).operation("hide", &ui_spawn_menu::hide);
}

void ui_spawn_menu::hide() {
    togglePanel(hideable.get());
}

}  // namespace sb
