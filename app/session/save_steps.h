#pragma once

namespace sb {

// Script steps for saved creations:
//   {"step": "save", "file": "castle.json"}   the player's creation now, to that file
//   {"step": "load", "file": "castle.json"}   a saved creation into the current map
// A bare file name is a save in the saves folder. A save or load that fails stops the script
// with the reason; a load from the kept previous copy logs a warning and goes on.
void registerSaveSteps();

}  // namespace sb
