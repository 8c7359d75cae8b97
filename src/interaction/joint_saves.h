#pragma once

namespace sb {

// Ropes and welds the player tied go into saves as the "joints" list, each between the two
// bodies by the save's ids, and come back between the same bodies.
void registerJointSaves();

}  // namespace sb
