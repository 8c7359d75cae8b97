/*
 * Turns this component's enable and disable events into the opposite state of the spawner.
 */
#include "ui/ui_viewMode.h"

#include "interaction/itemSpawner_v2.h"
#include "ui/ui_itemButton.h"

namespace sb {

void ui_viewMode::reflect(TypeBuilder<ui_viewMode>& t) {
    t.field("spawner", &ui_viewMode::spawner);
}

void ui_viewMode::onEnable() {
    setToolOn(false);
}

void ui_viewMode::onDisable() {
    setToolOn(true);
}

void ui_viewMode::setToolOn(bool on) {
    // The tool found is kept, so later switches need no new search.
    if (!spawner) spawner = findSpawner(world());
    if (itemSpawner_v2* tool = spawner.get()) tool->setEnabled(on);
}

}  // namespace sb
