#pragma once

#include <memory>
#include <string>

#include "platform/render/renderer.h"

namespace sb {

// The OpenGL 3.3 core backend. Needs a current GL context (the window makes one); textures
// named by materials are read from under `assetRoot`. Null, with the reason, when the
// context lacks what the renderer needs.
std::unique_ptr<RenderBackend> makeGlBackend(const std::string& assetRoot, std::string& error);

}  // namespace sb
