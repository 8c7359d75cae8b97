#pragma once

namespace sb {

// Registers every component of the explosives: the explosion and its companions, the
// bombs, mines, fuses, rockets and gas balloons, the firecracker string and the shake.
void registerExplosivesTypes();

}  // namespace sb
