/*
 * Null-tolerant helpers for menu panels: two set an entity's own active flag, and the third turns
 * a list index into a pointer they accept, nullptr included.
 */
#include "ui/panel_toggle.h"

#include <string>

#include "platform/core/log.h"
#include "platform/scene/entity.h"

namespace sb {

void togglePanel(Entity* panel) {
    if (panel) panel->setActive(!panel->activeSelf());
}

void setPanelShown(Entity* panel, bool shown) {
    if (panel) panel->setActive(shown);
}

Entity* entryAt(const std::vector<Ref<Entity>>& list, int index, std::string_view listName) {
    // With three entries, 0 to 2 pass; -1 and 3 warn.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::warning(std::string(listName) + ": index " + std::to_string(index) +
                     " is outside the list of " + std::to_string(list.size()));
        return nullptr;
    }
    return list[index].get();
}

}  // namespace sb
