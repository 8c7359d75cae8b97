#include "platform/render/render_types.h"

#include "platform/render/camera.h"

namespace sb {

void registerRenderTypes() {
    auto& r = TypeRegistry::instance();
    r.add<Camera>("Camera");
}

}  // namespace sb
