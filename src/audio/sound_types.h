#pragma once

namespace sb {

// Registers the game's sound players.
void registerSoundTypes();

}  // namespace sb
