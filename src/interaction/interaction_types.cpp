/*
 * Adds the interaction components to the shared type registry, each under a text equal to its
 * class name, and then has registerJointSaves() add its part.
 */
#include "interaction/interaction_types.h"

#include "interaction/Button_DeleteAll.h"
#include "interaction/VectorHelper01.h"
#include "interaction/VectorHelper02.h"
#include "interaction/itemSpawner.h"
#include "interaction/itemSpawner_v2.h"
#include "interaction/joint_saves.h"
#include "interaction/tool_grab.h"
#include "interaction/tool_joint.h"
#include "interaction/tool_undoHistory.h"
#include "platform/reflect/type_registry.h"

namespace sb {

void registerInteractionTypes() {
    auto& r = TypeRegistry::instance();
    // The text is separate from the C++ name: renaming a class leaves its registered name
    // unchanged.
    r.add<itemSpawner>("itemSpawner");
    r.add<itemSpawner_v2>("itemSpawner_v2");
    r.add<VectorHelper01>("VectorHelper01");
    r.add<VectorHelper02>("VectorHelper02");
    r.add<Button_DeleteAll>("Button_DeleteAll");
    r.add<tool_undoHistory>("tool_undoHistory");
    r.add<tool_joint>("tool_joint");
    r.add<tool_grab>("tool_grab");
    registerJointSaves();
}

}  // namespace sb
