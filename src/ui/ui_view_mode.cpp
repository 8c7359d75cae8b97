/*
 * Keeps the spawner enabled exactly when this component is not, by reacting to its enable and
 * disable events.
 */
#include "ui/ui_view_mode.h"

#include "interaction/itemSpawner_v2.h"
#include "ui/ui_item_button.h"

namespace sb {

void ui_view_mode::reflect(TypeBuilder<ui_view_mode>& t) {
    t.field("spawner", &ui_view_mode::spawner);
}

void ui_view_mode::onEnable() {
    setToolOn(false);
}

void ui_view_mode::onDisable() {
    setToolOn(true);
}

void ui_view_mode::setToolOn(bool on) {
    // Searches the scene only while the reference is empty.
    if (!spawner) spawner = findSpawner(world());
    if (itemSpawner_v2* tool = spawner.get()) tool->setEnabled(on);
}

}  // namespace sb
