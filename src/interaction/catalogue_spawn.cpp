/*
 * Looks up a catalogue entry by index and creates it in the scene. A caller checks the lookup for
 * null first, then passes the entry to spawnEntry(), which reports the new object to undo, body
 * budget and creations.
 */
#include "interaction/catalogue_spawn.h"

#include "interaction/tool_undoHistory.h"
#include "platform/core/log.h"
#include "platform/core/text_form.h"
#include "platform/physics/body_budget.h"
#include "platform/scene/world.h"
#include "saves/creations.h"

namespace sb {

const Template* catalogueEntry(const std::vector<Asset<Template>>& catalogue, int index,
                               const std::string& which) {
    if (index < 0 || index >= static_cast<int>(catalogue.size())) {
        Log::info("no catalogue entry " + toText(index) + " " + which);
        return nullptr;
    }
    const Template* t = catalogue[static_cast<size_t>(index)].get();
    // An entry without a root counts as empty; unlike a bad index, it is not logged.
    return t && t->root() ? t : nullptr;
}

Entity* spawnEntry(World& world, const Template& entry, Vector3 point,
                   const Asset<Template>& effect) {
    Entity* e = world.instantiate(entry, point, Quaternion::identity());
    // The puff needs a created object and is itself not reported to undo.
    if (e && effect && effect->root()) world.instantiate(*effect, point, Quaternion::identity());
    tool_undoHistory::noteSpawn(world, e);
    if (e) BodyBudget::noteSpawned(world, *e);
    if (e) Creations::noteMade(world, *e, entry.path());
    return e;
}

}  // namespace sb
