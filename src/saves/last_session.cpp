#include "saves/last_session.h"

#include "platform/core/log.h"
#include "platform/scene/world.h"

namespace sb {

const SaveSlots* LastSession::slotsOf(const World& world) {
    const LastSession* m = world.module<LastSession>();
    return m ? &m->slots_ : nullptr;
}

void LastSession::keep(World& world) const {
    std::string error;
    if (!slots_.saveLastSession(world, error)) Log::warning("last session not kept: " + error);
}

}  // namespace sb
