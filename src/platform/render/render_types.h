#pragma once

namespace sb {

// Registers the rendering components (Camera, MeshRenderer, ...) with the type registry.
void registerRenderTypes();

}  // namespace sb
