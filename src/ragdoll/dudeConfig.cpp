#include "ragdoll/dudeConfig.h"

#include "platform/core/log.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/entity.h"
#include "state/global_otherVals.h"

namespace sb {

void dudeConfig::reflect(TypeBuilder<dudeConfig>& t) {
    t.field("dudeMats", &dudeConfig::dudeMats).field("meshR", &dudeConfig::meshR);
}

void dudeConfig::start() {
    SkinnedMeshRenderer* mesh = meshR.get();
    if (!mesh) {
        Log::warning("dudeConfig on " + entity().name() +
                     ": no meshR set; the look stays as it is");
        return;
    }
    int i = global_otherVals::Get_dudeMatVal();
    // An index the list does not have leaves the figure in the look it came with.
    if (i < 0 || i >= static_cast<int>(dudeMats.size()) || !dudeMats[static_cast<size_t>(i)])
        return;
    mesh->setMaterial(dudeMats[static_cast<size_t>(i)]);
}

}  // namespace sb
