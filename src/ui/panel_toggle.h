#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/ref.h"

namespace sb {

class Entity;

// Flips a panel's own active flag: shown becomes hidden and back. Absent panels are skipped.
void togglePanel(Entity* panel);
// Shows or hides a panel if it is there.
void setPanelShown(Entity* panel, bool shown);
// Entry `index` of a list of panels, or nullptr with a warning naming the list when the
// index lies outside it (the menu's buttons carry fixed indices from the scene).
Entity* entryAt(const std::vector<Ref<Entity>>& list, int index, std::string_view listName);

}  // namespace sb
