#pragma once

namespace sb {

// Registers every component of the game's UI: the scene flow, the main menu, the settings
// panel, the languages and the spawn menu.
void registerMenuTypes();

}  // namespace sb
