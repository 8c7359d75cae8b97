#include "ui/ui_mapEntry.h"

#include "platform/data/scene_list.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void ui_mapEntry::reflect(TypeBuilder<ui_mapEntry>& t) {
    t.field("sceneIndex", &ui_mapEntry::sceneIndex);
}

void ui_mapEntry::awake() {
    // At load, before the card is ever drawn or pressed.
    if (!world().sceneList().byIndex(sceneIndex)) entity().setActive(false);
}

}  // namespace sb
