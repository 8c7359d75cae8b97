#include "interaction/interaction_types.h"

#include "interaction/Button_DeleteAll.h"
#include "interaction/VectorHelper01.h"
#include "interaction/VectorHelper02.h"
#include "interaction/grab_tool.h"
#include "interaction/itemSpawner.h"
#include "interaction/itemSpawner_v2.h"
#include "interaction/joint_saves.h"
#include "interaction/joint_tool.h"
#include "interaction/undo_history.h"
#include "platform/reflect/type_registry.h"

namespace sb {

void registerInteractionTypes() {
    auto& r = TypeRegistry::instance();
    r.add<itemSpawner>("itemSpawner");
    r.add<itemSpawner_v2>("itemSpawner_v2");
    r.add<VectorHelper01>("VectorHelper01");
    r.add<VectorHelper02>("VectorHelper02");
    r.add<Button_DeleteAll>("Button_DeleteAll");
    r.add<undo_history>("undo_history");
    r.add<joint_tool>("joint_tool");
    r.add<grab_tool>("grab_tool");
    registerJointSaves();
}

}  // namespace sb
