#pragma once

namespace sb {

// Script steps for the instant replay:
//   {"step": "replay", "action": "open"}    holds the world and plays the last seconds back,
//                                            through the map's replay controls when it has them
//   {"step": "replay", "action": "set", "speed": 0.25, "seek": 0.5, "camera": "orbit"}
//   {"step": "replay", "action": "clip", "seconds": 2}   plays the last seconds once through
//                                            for a clip (the window's --clip writes it)
//   {"step": "replay", "action": "close"}   puts the world back and lets it go on
// "speed" is 1, 0.5 or 0.25, "seek" a share of the recorded span (0..1), "camera" "free" or
// "orbit"; each is optional with "open", "set" and "clip"; "seconds" is 0.5..10. Opening with
// nothing recorded, or setting or closing without a replay on, fails the step.
void registerReplaySteps();

}  // namespace sb
