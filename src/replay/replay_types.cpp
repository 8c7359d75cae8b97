#include "replay/replay_types.h"

#include "platform/reflect/type_registry.h"
#include "replay/replay_control.h"
#include "replay/replay_pointers.h"

namespace sb {

void registerReplayTypes() {
    auto& r = TypeRegistry::instance();
    r.add<replay_control>("replay_control");
    r.add<replay_look>("replay_look");
    r.add<replay_scrub>("replay_scrub");
}

}  // namespace sb
