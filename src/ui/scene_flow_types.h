#pragma once

namespace sb {

// Registers the scene flow, the main menu, the settings panel and the language components.
void registerSceneFlowTypes();

}  // namespace sb
