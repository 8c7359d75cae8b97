#pragma once

namespace sb::test {

// Puts every process-wide holder of the game (settings, language, ads status and limits, the
// ragdolls' material, time scale and player control, the random seed) back to the values it
// had when the test program started, whatever a test did to it. The test world does so when
// it is made and when it goes, so no test resets them by hand.
void restoreLaunchState();

}  // namespace sb::test
