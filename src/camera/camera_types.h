#pragma once

namespace sb {

// Registers the camera and touch-input components with the type registry.
void registerCameraTypes();

}  // namespace sb
