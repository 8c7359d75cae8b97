#pragma once

namespace sb {

// Registers the game's own component types (object traits, interaction tools, sounds).
void registerGameTypes();

}  // namespace sb
