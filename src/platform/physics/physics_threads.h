// How many threads the physics steps with. Bullet keeps one pool of worker threads for the
// whole process; a world asks for its size when it is made.
#pragma once

namespace sb {

// Phones have eight cores; more threads than that only wait on each other in a step.
constexpr int kMaxPhysicsThreads = 8;

// Sizes Bullet's worker pool to `threads` (main thread included) and installs it; a world
// calls it before each step. False when this build of Bullet has no threads: the caller then
// steps on one.
bool usePhysicsThreads(int threads);

}  // namespace sb
